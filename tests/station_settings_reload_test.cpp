/*
 * Pins the exact one-line text that reports a settings reload, built by comparing the values held
 * before with those read again: changed values alone are named, each with its old value.
 */
#include "station/settings_reload.h"

#include <gtest/gtest.h>

namespace swaptide {
namespace {

TEST(SettingsReloadTest, NamesEachChangedValueWithWhatItWas) {
  // Filled by position: directory, from, to, status file, the order in which the line names them.
  const ReloadedValues before{"/srv/received", "MSG2", "MSG3", "/run/swaptide.prom"};
  struct Case {
    ReloadedValues now;
    const char* line;
  };
  const Case cases[] = {
      {before, "Settings read again: nothing changed"},
      {{"/srv/other", "MSG2", "MSG3", "/run/swaptide.prom"},
       "Settings read again: directory /srv/other (was /srv/received)"},
      {{"/srv/received", "MSG1", "MSG4", ""},
       "Settings read again: from MSG1 (was MSG2), to MSG4 (was MSG3), status file none (was "
       "/run/swaptide.prom)"},
      // A name is shown as a line shows it: one line, whatever it holds.
      {{"/srv/a\nb", "MSG2", "MSG3", "/run/swaptide.prom"},
       "Settings read again: directory /srv/a\\nb (was /srv/received)"},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsReadAgainLine(before, c.now), c.line);
  // Starting from empty values, all four count as changed, and each empty old value reads "none".
  EXPECT_EQ(SettingsReadAgainLine({}, before),
            "Settings read again: directory /srv/received (was none), from MSG2 (was none), to "
            "MSG3 (was none), status file /run/swaptide.prom (was none)");
}

}  // namespace
}  // namespace swaptide
