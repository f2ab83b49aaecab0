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
# No key repeat: a key that stays down while the machine is busy types once.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -ardelay 600000 >xvfb.log 2>&1 &
xvfb=$!
arbor_pid=
cleanup() {
    [ -n "$arbor_pid" ] && kill "$arbor_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
end=$((SECONDS + 60))
until [ -s display.txt ] || [ "$SECONDS" -ge "$end" ]; do
    sleep 0.1
done
[ -s display.txt ] || fail "the X server did not start"
export DISPLAY=":$(head -n 1 display.txt)"

"$arbor" --writable "$work/save" >arbor.log 2>&1 &
arbor_pid=$!

window=
end=$((SECONDS + 120))
until [ "$SECONDS" -ge "$end" ]; do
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
    # --sync returns once the server has the new size: nothing to wait for beyond it.
    xdotool windowsize --sync "$window" "$rw" "$rh"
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
# The name's two characters are on no key. xdotool would map each onto a spare key for a moment
# and map the key back: a game that reads the key later (on a loaded machine) then gets no
# character, or the wrong one. So both stay on spare keys of their own (keycodes the keyboard here
# leaves empty) until the game has taken them, and xdotool finds them there. A letter and
# Backspace are on the keyboard.
xmodmap -e "keycode 219 = U5C0F" -e "keycode 222 = U660E"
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

# How many times the game has logged a line beginning with the text given.
logged() { grep -c -- "^$1" arbor.log || true; }

# Waits until the game has logged the line beginning with TEXT COUNT times, doing STEP between
# looks. Log lines stand: however slowly the test looks, it cannot miss one.
wait_logged() {
    local what=$1 text=$2 count=$3 seconds=$4 step=$5
    local end=$((SECONDS + seconds))
    until [ "$(logged "$text")" -ge "$count" ]; do
        kill -0 "$arbor_pid" 2>/dev/null || fail "the game ended while waiting for $what"
        [ "$SECONDS" -lt "$end" ] || fail "no $what within $seconds s"
        $step
        sleep 0.3
    done
}

# OK, then the confirmation's OK (its buttons' faces beside their outlined titles: cancel and OK); the story goes on to the square.
click 320 524
wait_for "confirmation" 60 true 150,545=f5943a 490,545=7cc35a
click 430 545
# The letter is signed with the name typed: the signature shows for a moment only, so the game's
# own line says with what. Then the hero's first line waits for a click, the name on its plate:
# dark strokes on the orange plate (the talk window's name plate, its panel and the corner mark).
wait_logged "the letter signed" "COpeningLetter: the letter is signed " 1 60 true
signature=$(sed -n 's/^COpeningLetter: the letter is signed //p' arbor.log | tail -n 1)
[ "$signature" = "小明" ] || fail "the letter is signed \"$signature\", not 小明"
talking() { shows 60,740=f28a2e 320,800=fffdf5 560,880=fffdf5; }
hero_named() { talking && [ "$(dark_pixels look.png 140x28+85+721 35%)" -ge 40 ]; }
wait_until "the hero's line under the signed name" 60 true hero_named
cp look.png signed.png
echo "play_in_window: signed $signature; the hero's plate shows $(dark_pixels signed.png 140x28+85+721 35%) dark pixels"
# What stands until the player clicks: a message window (the game logs its opening and its
# closing) and a talk window (its name plate and panel). A message's click waits for its closing
# line. A talk's click waits at most 3 s for the screen to differ from before it, which it does at
# once (the talk's next-arrow jumps, the square's visitors walk): a talk is clicked again about
# every poll, and an extra click only skips a line. The run does not count on how many pages a
# click turned, only on the states waited for after.
messages_open() { [ "$(logged "arbor: opened CMessageWindow")" -gt "$(logged "CMessageWindow: closed")" ]; }
story_talk() {
    shot look.png
    if messages_open; then
        local closed
        closed=$(logged "CMessageWindow: closed")
        # Below its panel, on the screen's frame: a message closes on a tap outside it.
        click 320 935
        wait_changed "CMessageWindow: closed" "$closed"
    elif talking; then
        cp look.png before.png
        click 320 480
        wait_changed "" ""
    fi
}
# Waits up to 3 s for the log line given to pass its count, or (with none) for the screen to
# change from before.png.
wait_changed() {
    local end=$((SECONDS + 3))
    while [ "$SECONDS" -lt "$end" ]; do
        if [ -n "$1" ]; then
            [ "$(logged "$1")" -gt "$2" ] && return 0
        else
            shot look.png
            [ "$(compare -metric AE look.png before.png null: 2>&1 || true)" != "0" ] && return 0
        fi
        sleep 0.2
    done
}
wait_logged "the square" "Analytics: screen 市场画面" 1 600 story_talk
# The square under the adviser's first words: her name plate on the talk window's top edge, the
# message panel, the menu button.
wait_for "the square under the adviser's first words" 60 true 60,740=f28a2e 320,800=fffdf5 560,880=fffdf5 540,285=4484a8
cp look.png home.png

# The first dish, as the adviser's hints lead: the bread car, its chef, development with milk,
# the cooking, the tasting, and home again. Every step waits for what stands until the player
# acts: a talk window waits for its click, and a hint for the tap on its target (the game logs
# each hint as it starts to point).
hints=0
# Clicks through the talk windows until the game's next hint points, then clicks where the hint
# points (the game logs the point in design points, y counting up), once no talk window stands
# over it. WHAT names the target, for the log.
follow() {
    local what=$1 x y
    wait_logged "a hint at $what" "CTutorialArrow: points at " $((hints + 1)) 300 story_talk
    hints=$(logged "CTutorialArrow: points at ")
    read -r x y < <(grep "^CTutorialArrow: points at " arbor.log | sed -n "${hints}p" |
        sed -E 's/^CTutorialArrow: points at ([0-9-]+), ([0-9-]+)$/\1 \2/')
    wait_until "the hint at $what clear of talk windows" 300 story_talk not_talking
    click "$x" "$((960 - y))"
}
not_talking() { ! talking && ! messages_open; }
follow "the bread car"
follow "the shop's development"
follow "the first dish"
follow "the hint window's 开发"
follow "the base dish slot"
follow "the bread"
follow "the ingredient slot"
follow "the milk"
follow "制作！"
# The cooking, then its result stands with its two buttons (share, and taste it) under the card.
wait_logged "the cooking" "Analytics: screen 料理画面" 1 300 story_talk
wait_for "the dish made" 300 true 150,870=5bb0e0 440,870=f5943a 320,700=fff6e3
cp look.png dish.png
click 440 850
follow "返回"
follow "the shop's plate"
follow "the first dish"
follow "the detail window's button"
follow "the shop's 返回"
wait_logged "the square again" "Analytics: screen 市场画面" 2 300 story_talk
# The square's next hint (the quest button) waits for its tap.
wait_logged "the square's next hint" "CTutorialArrow: points at " $((hints + 1)) 300 story_talk
shot look.png
cp look.png square.png

# Ended as a desktop ends it (SIGTERM): the game goes through its closing and exits 0.
kill -TERM "$arbor_pid"
status=0
wait "$arbor_pid" || status=$?
arbor_pid=
[ "$status" -eq 0 ] || fail "the game exited with $status on SIGTERM"
grep -q "drew [0-9]* frames in a window" arbor.log || fail "the game did not close as a window closes"
# A name typed, a dish made: nothing of it is a problem (the game counts its problem lines last).
! grep -q "problem lines were logged" arbor.log || fail "the game logged problem lines"
echo "play_in_window: passed (${screen}${resize:+, resized to $resize})"
