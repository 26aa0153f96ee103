#!/usr/bin/env bash
# Inside the virtual display: drives the program with mouse clicks and takes the
# two screenshots. Called by make_screenshots.sh; positions are those of the
# program's windows at their designed sizes on a 1280×800 screen.
set -euo pipefail
program=$1
out=$2
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.3}"; }

"$program" &
pid=$!
trap 'kill $pid 2> /dev/null || true' EXIT
sleep 3

# Practice: answer a row of questions, some right, some wrong.
for letter in 749 853 957 749 1062 853 749 957 853 749 1062 957 749 853; do
  click "$letter" 366
  click 1010 416
done
click 1010 416 0.8
import -window root -crop 1124x692+0+0 "$out/practice.png"

# Mock exam: the notice's "确 定", then answers by the first and second buttons.
click 467 9 1.5
click 721 426 2
for answer in 540 601 540 540 601 662 540 601 601 540 540 601 540 601 540 601 540 540 601 540 601 540 540 601; do
  click "$answer" 340 0.25
done
sleep 0.5
import -window root -crop 999x708+0+0 "$out/exam.png"
