// A receiver that pauses in the middle of a file, as one waiting on its antenna does:
// pausing_writer PATH write|mmap SECONDS DONE writes "begun " into PATH (through write(2), or into
// a shared mapping of the file made full length at once, its tail zeros meanwhile), waits SECONDS
// with the file open, writes "ended", closes it, and then makes the file DONE.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

static const char kWhole[] = "begun ended";
static const size_t kFirst = 6;  // "begun "

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: pausing_writer PATH write|mmap SECONDS DONE\n");
    return 2;
  }
  const char* path = argv[1];
  const int mapped = strcmp(argv[2], "mmap") == 0;
  const unsigned pause = (unsigned)atoi(argv[3]);
  const size_t size = sizeof kWhole - 1;
  const int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return perror(path), 1;
  if (mapped) {
    if (ftruncate(fd, (off_t)size) != 0) return perror("ftruncate"), 1;
    char* map = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return perror("mmap"), 1;
    memcpy(map, kWhole, kFirst);
    sleep(pause);
    memcpy(map + kFirst, kWhole + kFirst, size - kFirst);
    if (msync(map, size, MS_SYNC) != 0 || munmap(map, size) != 0) return perror("msync"), 1;
  } else {
    if (write(fd, kWhole, kFirst) != (ssize_t)kFirst) return perror("write"), 1;
    sleep(pause);
    if (write(fd, kWhole + kFirst, size - kFirst) != (ssize_t)(size - kFirst)) {
      return perror("write"), 1;
    }
  }
  if (close(fd) != 0) return perror("close"), 1;
  const int marker = open(argv[4], O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (marker < 0) return perror(argv[4]), 1;
  close(marker);
  return 0;
}
