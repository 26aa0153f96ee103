#!/usr/bin/env bash
# Makes the README's screenshots: the practice window with a few answers on the
# sheet, and the exam window with a coloured sheet. Runs the built program on a
# copy of its data folder under a virtual display (xvfb-run, xdotool, ImageMagick).
#
#   docs/make_screenshots.sh            (after ./run.sh or ./test.sh has built it)
set -euo pipefail
cd "$(dirname "$0")/.."
program=build/bin/mohe-jiakao
[ -x "$program" ] || { echo "build the program first (./test.sh)"; exit 1; }
for tool in xvfb-run xdotool import; do
  command -v "$tool" > /dev/null || { echo "needs $tool (apt-get install xvfb xdotool imagemagick)"; exit 1; }
done

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cp -r build/bin/Data/. "$data/"
# Reading aloud needs an audio device, which a virtual display has not.
printf '[Main]\nIsOpenRead=0\n' > "$data/Config.ini"

export MOHE_DATA_DIR="$data" LC_ALL=C.UTF-8
xvfb-run -a -s "-screen 0 1280x800x24" bash docs/screenshot_session.sh "$program" docs
echo "written: docs/practice.png docs/exam.png"
