#!/usr/bin/env bash
# Takes the annotated screenshot of the touch layout's signs that the README shows
# (docs/touch-signs.png): korvo-sim holding still, its SLAVE evaluation window ending inside the
# shadow so that the signal bars show, the setpoint and tolerances near the MASTER value; the
# panel in the touch layout on a virtual 1024x768 screen with START and GRAPH touched; numbered
# markers drawn with ImageMagick. Needs a built tree (build/) and xvfb, xauth, imagemagick and
# xdotool. The markers stand at the controls' places on the standard 777x534 window.
#   scripts/touch-signs-shot.sh [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/touch-signs.png}

if [[ "${KORVO_SHOT_ON_SCREEN:-}" != 1 ]]; then
    for tool in xvfb-run import convert xdotool; do
        command -v "$tool" >/dev/null || {
            echo "$tool is missing: apt-get install xvfb xauth imagemagick xdotool" >&2
            exit 2
        }
    done
    for built in build/src/app/korvo-panel build/tools/sim/korvo-sim build/tools/ctl/korvo-ctl; do
        [[ -x $built ]] || { echo "$built is missing: build the tree first" >&2; exit 2; }
    done
    KORVO_SHOT_ON_SCREEN=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$out"
fi

work=$(mktemp -d)
sim=
panel=
cleanup() {
    [[ -n $panel ]] && kill "$panel" 2>/dev/null
    [[ -n $sim ]] && kill "$sim" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

./build/tools/sim/korvo-sim --tcp 127.0.0.1:0 --still >"$work/sim.out" 2>&1 &
sim=$!
for _ in $(seq 50); do
    grep -q '^TCP ' "$work/sim.out" && break
    sleep 0.1
done
port=$(sed -n 's/^TCP 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/sim.out")
[[ -n $port ]] || { echo "korvo-sim did not start" >&2; exit 1; }

printf '[PARA0]\r\num-Setpoint = 2800\r\num-Upper-Tolerance = 800\r\num-Lower-Tolerance = 800\r\n[PARA1]\r\nTeach-Value [pix] = 1800\r\n[PARA2]\r\nTeach-Value [pix] = 2300\r\nEval-End [pix] = 2310\r\n' \
    >"$work/shot.ini"
./build/tools/ctl/korvo-ctl --tcp "127.0.0.1:$port" send --target ram "$work/shot.ini" 2>/dev/null

# The panel reads its settings beside itself: the sim, the touch layout, the standard window.
cp build/src/app/korvo-panel "$work/"
printf '[CONNECTION]\r\nCOMM TYPE = 1\r\nIP ADDRESS = 127.0.0.1\r\nPORT NUMBER = %s\r\n[APPLICATION]\r\nPanel touchscreen = 1\r\nPanel pos. x = 0\r\nPanel pos. y = 0\r\nPanel width = 777\r\nPanel height = 534\r\n' \
    "$port" >"$work/DX-MS-Rivev.ini"
(cd "$work" && exec ./korvo-panel >panel.log 2>&1) &
panel=$!
sleep 3
xdotool mousemove 705 28 click 1   # START
sleep 0.5
xdotool mousemove 122 454 click 1  # GRAPH
xdotool mousemove 1000 700         # no tool tip in the picture
sleep 1.5
import -window root "$work/screen.png"

# marker N X Y [TO_X TO_Y]: a numbered disc at X,Y, with a line to the sign when it sits apart.
draw=()
marker() {
    local n=$1 x=$2 y=$3
    if (($# == 5)); then
        draw+=(-stroke '#c00000' -strokewidth 2 -draw "line $x,$y $4,$5")
    fi
    draw+=(-stroke white -strokewidth 1.5 -fill '#c00000' -draw "circle $x,$y $((x + 9)),$y")
    local dx=$((${#n} == 1 ? 4 : 8))
    draw+=(-stroke none -fill white -annotate "+$((x - dx))+$((y + 5))" "$n")
}
marker 1 512 124           # the three tolerance lamps
marker 2 483 344           # values strip: Word 1,
marker 3 549 344           # Word 2,
marker 4 616 344           # Word 3
marker 5 630 369           # MASTER position graph
marker 6 630 409           # SLAVE position graph
marker 7 800 409 750 403   # signal bars on the SLAVE graph

mkdir -p "$(dirname "$out")"
convert "$work/screen.png" -crop 777x534+0+0 +repage \
    -background white -gravity NorthWest -extent 817x534 +gravity \
    -font DejaVu-Sans-Bold -pointsize 13 "${draw[@]}" "$out"
echo "$out"
