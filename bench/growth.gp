# Draws time per pass against backlog size for each contender, from the growth table of the
# bench's Markdown output. Usage: gnuplot -e "data='OUTPUT.md'; out='growth.png'" growth.gp
set terminal pngcairo size 800,520 font "DejaVu Sans,10"
set output out
set datafile separator "|"
set logscale xy
set xlabel "matching entries (as many non-matching beside them)"
set ylabel "median wall-clock time per pass (ms)"
set title "Rename pass time against backlog size"
set key top left
set grid
set format x "%.0f"
set xrange [700:140000]

# Only the numeric rows of the growth table; its header names the contenders in column order.
growth = sprintf("awk '/^### /{on = /^### Growth/} on' '%s'", data)
rows = "< " . growth . " | grep '^| [0-9]'"
header = system(growth . " | grep '^| matching'")
contenders = words(header) / 2 - 1
plot for [i=1:contenders] rows using 2:(column(i + 2)) with linespoints lw 2 pt 7 \
     title word(header, 2 * i + 2)
