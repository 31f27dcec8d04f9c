#!/usr/bin/env bash
# Builds everything, starts the simulated sensor pair on TCP, talks to it with korvo-ctl and
# then opens the control panel connected to it. Without a display the panel runs on a virtual
# one and a screenshot is left in build/demo-panel.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

port=${KORVO_DEMO_PORT:-10001}
./build/tools/sim/korvo-sim --tcp "127.0.0.1:$port" &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
sleep 0.3

ctl() { ./build/tools/ctl/korvo-ctl --tcp "127.0.0.1:$port" "$@"; }
echo "== device check";               ctl info
echo "== five measurement rows";      ctl measure --count 5
echo "== parameter set from RAM";     ctl get --source ram

# The panel takes no options: its settings file beside the program points it at the sim.
panel_dir=build/src/app
printf '[CONNECTION]\r\nCOMM TYPE = 1\r\nRS232 PORT = 1\r\nRS232 BAUDRATE = 4\r\nIP ADDRESS = 127.0.0.1\r\nPORT NUMBER = %s\r\n\r\n[APPLICATION]\r\nPanel pos. x = 0\r\nPanel pos. y = 0\r\n\r\n' \
    "$port" > "$panel_dir/DX-MS-Rivev.ini"
start_x=39 start_y=423 # START on the main window placed at 0,0
echo "== control panel (korvo-panel, connected to the sim on port $port)"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$panel_dir/korvo-panel"
else
    # The picture shows the panel measuring: START pressed (the window stands at the screen's
    # corner, so the button's place is known), a few seconds of values, lamps and strip chart.
    shot=${KORVO_DEMO_SHOT:-build/demo-panel.png}
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
        '$panel_dir/korvo-panel' & panel=\$!
        sleep 3
        xdotool mousemove $start_x $start_y click 1
        xdotool mousemove 1020 760
        sleep 4
        window=\$(xdotool search --name 'CONTROL-PANEL' | head -n 1)
        import -window \"\$window\" '$shot'
        kill \$panel"
    echo "no display: the panel ran on a virtual screen; screenshot in $shot"
fi
