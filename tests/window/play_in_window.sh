#!/usr/bin/env bash
# Plays a new game's start in the game's real window, driven only by X events (xdotool), as a
# player at a desktop does: the title's start button, the opening story clicked through, the
# letter's pages, the name field clicked, "小明" typed with one more letter taken back by
# Backspace, Return, the OK and the confirmation's OK, then the story on to the market square.
# The screen is read back through the X server (not the game's own shots) and checked at chosen
# pixels. Then the first dish as the adviser's hints lead, and the game ended by SIGTERM as a
# desktop ends it. (The game first saves when the opening tutorial ends, after the first dungeon
# run, so the name is checked where the game shows it: the letter signed with it.)
#
# Usage: play_in_window.sh ARBOR SHOT_PIXELS SCREEN [RESIZE]
#   SCREEN  the virtual display, WIDTHxHEIGHT (the window must fit it, however small);
#   RESIZE  WIDTHxHEIGHT the window is resized to once the title shows (the picture must follow).
set -euo pipefail
arbor=$1
pixels=$2
screen=$3
resize=${4:-}

work="$PWD/window-$screen${resize:+-$resize}"
rm -rf "$work"
mkdir -p "$work/save"
cd "$work"

fail() {
    echo "play_in_window: $*" >&2
    [ -f arbor.log ] && tail -n 20 arbor.log >&2
    exit 1
}

# A display of our own, on a number the X server picks.
exec 3> >(cat > display.txt)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
arbor_pid=
cleanup() {
    [ -n "$arbor_pid" ] && kill "$arbor_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s display.txt ] && break
    sleep 0.1
done
[ -s display.txt ] || fail "the X server did not start"
export DISPLAY=":$(head -n 1 display.txt)"

"$arbor" --writable "$work/save" >arbor.log 2>&1 &
arbor_pid=$!

window=
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Arbor$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$arbor_pid" 2>/dev/null || fail "the game ended before its window showed"
    sleep 0.1
done
[ -n "$window" ] || fail "no window named Arbor"

# Where the 640 x 960 design lies on the screen: the whole window, letterboxed.
X=0 Y=0 WIDTH=0 HEIGHT=0 scale=0 left=0 top=0
measure() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    read -r scale left top < <(awk -v x="$X" -v y="$Y" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        s = w / 640; if (h / 960 < s) s = h / 960;
        printf "%f %d %d\n", s, x + (w - 640 * s) / 2, y + (h - 960 * s) / 2 }')
}
measure
read -r screen_w screen_h < <(echo "$screen" | tr 'x' ' ')
[ "$((X + WIDTH))" -le "$screen_w" ] && [ "$((Y + HEIGHT))" -le "$screen_h" ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] ||
    fail "the window ${WIDTH}x${HEIGHT}+${X}+${Y} does not fit the ${screen} screen"
echo "play_in_window: the window is ${WIDTH}x${HEIGHT} at ${X},${Y}"

# A click at a design point (origin at the top left), where the window shows it.
click() {
    local x y
    read -r x y < <(awk -v dx="$1" -v dy="$2" -v s="$scale" -v l="$left" -v t="$top" \
        'BEGIN { printf "%d %d\n", l + dx * s + 0.5, t + dy * s + 0.5 }')
    xdotool mousemove "$x" "$y" click 1
}

# The design's picture as the X server shows it, scaled back to 640 x 960.
shot() {
    local w h
    read -r w h < <(awk -v s="$scale" 'BEGIN { printf "%d %d\n", 640 * s + 0.5, 960 * s + 0.5 }')
    import -window root -crop "${w}x${h}+${left}+${top}" +repage -resize '640x960!' "$1"
}

# Waits until CHECK passes on a fresh shot (look.png), with its arguments, doing STEP (a command)
# between looks.
wait_until() {
    local what=$1 seconds=$2 step=$3
    shift 3
    local end=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$end" ]; do
        kill -0 "$arbor_pid" 2>/dev/null || fail "the game ended while waiting for $what"
        shot look.png
        "$@" && return 0
        $step
        sleep 0.3
    done
    fail "no $what within $seconds s"
}

# The shot shows the pixels given.
shows() { "$pixels" look.png "$@" >/dev/null 2>&1; }

# Waits until the screen shows the pixels given, doing STEP between looks.
wait_for() {
    local what=$1 seconds=$2 step=$3
    shift 3
    wait_until "$what" "$seconds" "$step" shows "$@"
}

# The count of dark pixels in a part (WxH+X+Y) of a shot, dark being under the threshold given.
dark_pixels() {
    convert "$1" -crop "$2" +repage -colorspace Gray -threshold "$3" -negate -format '%[fx:round(mean*w*h)]' info:
}

# The title: the start button and the ribbon.
wait_for "title" 60 true 320,620=f5943a 150,415=e4553f
if [ -n "$resize" ]; then
    read -r rw rh < <(echo "$resize" | tr 'x' ' ')
    xdotool windowsize --sync "$window" "$rw" "$rh"
    sleep 0.5
    measure
    echo "play_in_window: resized to ${WIDTH}x${HEIGHT}"
    [ "$WIDTH" -eq "$rw" ] && [ "$HEIGHT" -eq "$rh" ] || fail "the window did not take the size $resize"
    # The picture follows the window: the same title, letterboxed.
    wait_for "title after the resize" 60 true 320,620=f5943a 150,415=e4553f
fi
click 320 630

# The opening story and the letter's pages, clicked through up to the name entry (its OK button,
# its field, the hero's apron and the panel).
story_click() { click 320 480; }
wait_for "name entry" 120 story_click 380,530=7cc35a 520,345=ffffff 210,370=f28a2e 120,470=fff6e3

# Typing waits for the field to take it: the game logs when text input starts.
inputs=$(grep -c "E2DEAGLView: text input started" arbor.log || true)
click 400 345
end=$((SECONDS + 60))
until [ "$(grep -c "E2DEAGLView: text input started" arbor.log || true)" -gt "$inputs" ]; do
    kill -0 "$arbor_pid" 2>/dev/null || fail "the game ended while waiting for the name field"
    [ "$SECONDS" -lt "$end" ] || fail "the name field took no text input within 60 s"
    sleep 0.1
done
xdotool type --delay 150 "小明"
xdotool type --delay 150 "x"
xdotool key --delay 150 BackSpace Return
# The typed name stands in the field: dark strokes on its white.
name_typed() {
    shows 380,530=7cc35a 210,370=f28a2e 120,470=fff6e3 && [ "$(dark_pixels look.png 200x50+270+320 30%)" -ge 40 ]
}
wait_until "the typed name in the name entry" 60 true name_typed
cp look.png name_entry.png
echo "play_in_window: the name field shows $(dark_pixels name_entry.png 200x50+270+320 30%) dark pixels"

# OK, then the confirmation's OK (its buttons' faces beside their outlined titles: cancel and OK); the story goes on to the square.
click 320 524
wait_for "confirmation" 60 true 150,545=f5943a 490,545=7cc35a
click 430 545
# The letter signed with the name: the confirmation gone (the letter's paper where its buttons
# were, whose frame would pass for strokes) and dark strokes after "签名：".
signed() { shows 210,545=fdf3dc 430,545=fdf3dc && [ "$(dark_pixels look.png 140x50+360+760 50%)" -ge 40 ]; }
wait_until "the letter signed" 60 true signed
cp look.png signed.png
echo "play_in_window: the signature shows $(dark_pixels signed.png 140x50+360+680 50%) dark pixels"
end=$((SECONDS + 120))
until grep -q "Analytics: screen 市场画面" arbor.log; do
    [ "$SECONDS" -lt "$end" ] || fail "the square did not come"
    kill -0 "$arbor_pid" 2>/dev/null || fail "the game ended before the square"
    click 320 480
    sleep 0.4
done
# The square under the adviser's first words: her name plate on the talk window's top edge, the
# message panel, the menu button.
wait_for "the square under the adviser's first words" 60 true 60,740=f28a2e 320,800=fffdf5 560,880=fffdf5 540,285=4484a8
cp look.png home.png

# The first dish, as the adviser's hints lead: the bread car, its chef, development with milk,
# the cooking, the tasting, and home again; then the save holds the game.
talking() { shows 60,740=f28a2e 320,800=fffdf5 560,880=fffdf5; }
# Clicks through the talk windows that show within a few seconds, until none has shown for a
# moment (one talk often leads into the next).
messages() {
    local rounds=0 quiet=0
    while [ "$quiet" -lt 8 ]; do
        [ "$rounds" -lt 60 ] || fail "a talk window does not close"
        shot look.png
        if talking; then
            quiet=0
            rounds=$((rounds + 1))
            click 320 480
        else
            quiet=$((quiet + 1))
        fi
        sleep 0.4
    done
}
# Taps a hint's target once the hint has had time to show.
follow() {
    sleep 1.5
    click "$1" "$2"
}
# Waits until the log has shown the screen NAME COUNT times.
wait_screen() {
    local end=$((SECONDS + 60))
    until [ "$(grep -c "Analytics: screen $1" arbor.log)" -ge "$2" ]; do
        [ "$SECONDS" -lt "$end" ] || fail "the screen $1 did not come"
        sleep 0.3
    done
}
messages
follow 110 380
wait_screen 店铺画面 1
messages
follow 218 868
messages
follow 140 386
follow 320 649
messages
follow 320 920
follow 320 920
follow 130 550
follow 310 350
follow 320 550
follow 308 430
follow 420 840
wait_screen 料理画面 1
sleep 8
shot dish.png
follow 440 850
messages
follow 70 908
messages
follow 130 592
follow 140 386
follow 320 859
messages
follow 116 868
wait_screen 市场画面 2
sleep 2

# Ended as a desktop ends it (SIGTERM): the game goes through its closing and exits 0.
kill -TERM "$arbor_pid"
status=0
wait "$arbor_pid" || status=$?
arbor_pid=
[ "$status" -eq 0 ] || fail "the game exited with $status on SIGTERM"
grep -q "drew [0-9]* frames in a window" arbor.log || fail "the game did not close as a window closes"
echo "play_in_window: passed (${screen}${resize:+, resized to $resize})"
