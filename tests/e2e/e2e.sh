#!/usr/bin/env bash
# One end-to-end scenario of the real program, the way a person uses it: on a
# virtual 800x600 X display of its own (Xvfb), keys pressed with xdotool, the
# mixed sound written to a file by SDL's disk audio driver, in a temporary
# working folder.
#
#   e2e.sh SCENARIO BRIMBLET E2E_PROBE SAMPLES_FOLDER SCREENSHOT_FOLDER
#
# Scenarios: window_and_creature delete_burst escape close_window second_copy
# no_sound_files broken_sound_files. Every one also checks that the working
# folder holds the same entries afterwards. Screenshots are kept in
# SCREENSHOT_FOLDER/SCENARIO/ for a person to look at.
#
# Waits poll for what they wait for, with generous limits, so that a loaded
# machine makes the test slower, not wrong. The limits that the program must
# meet ("within a second") get one second more for the screenshots' own delay.
set -euo pipefail
export LC_ALL=C  # a decimal point in $EPOCHREALTIME

scenario=$1
program=$2
probe=$3
samples=$4
shots=$5/$1

title='BRIMBLET  ver1.0'
quick_exit=2.0  # seconds: "within a second" plus the measurement's own delay

fail() {
    echo "FAIL ($scenario): $*" >&2
    local log
    for log in "${work:-/nonexistent}"/*.log; do
        [ -s "$log" ] || continue
        echo "---- $(basename "$log"):" >&2
        tail -n 40 "$log" >&2
    done
    exit 1
}

note() {
    echo "[$scenario] $*"
}

for tool in Xvfb xdotool import flock; do
    command -v "$tool" >/dev/null || fail "needs $tool (apt-get install xvfb xdotool imagemagick util-linux)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/brimblet-e2e.XXXXXX")
rm -rf "$shots"
mkdir -p "$shots"

xvfb_pid=
declare -A program_pids=()

cleanup() {
    local name
    for name in "${!program_pids[@]}"; do
        kill "${program_pids[$name]}" 2>/dev/null || true
        wait "${program_pids[$name]}" 2>/dev/null || true
    done
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# ---- time --------------------------------------------------------------------

now() {
    echo "$EPOCHREALTIME"
}

since() {
    awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'
}

# at_most SECONDS LIMIT: true when SECONDS <= LIMIT
at_most() {
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'
}

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds; false at the limit.
wait_for() {
    local limit=$1
    shift
    local start
    start=$(now)
    until "$@"; do
        at_most "$(since "$start")" "$limit" || return 1
        sleep 0.1
    done
}

# ---- one program at a time ---------------------------------------------------------

# A second copy of the program is refused, so the scenarios of every build
# folder on this machine take turns.
exec 9>"${TMPDIR:-/tmp}/brimblet-e2e-$(id -u).lock"
flock -w 900 9 || fail "another end-to-end run holds the lock"

# The program's claim on its title: an abstract socket.
no_copy_running() {
    ! grep -qF "@$(id -u)/$title" /proc/net/unix
}
wait_for 120 no_copy_running || fail "a copy of the program is already running on this machine"

# ---- the display -------------------------------------------------------------------

exec 8>"$work/display"
# -noreset: without it Xvfb resets whenever its last client leaves and drops
# the connections made meanwhile, which the quick checks below would hit.
Xvfb -displayfd 8 -screen 0 800x600x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 8>&-
display_ready() {
    [ -s "$work/display" ] && xdpyinfo -display ":$(cat "$work/display")" >/dev/null 2>&1
}
if command -v xdpyinfo >/dev/null; then
    wait_for 60 display_ready || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
else
    wait_for 60 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
fi
export DISPLAY=":$(cat "$work/display")"
unset SDL_VIDEODRIVER

# ---- the program ---------------------------------------------------------------------

# start NAME FOLDER: runs the program in FOLDER, its sound going to
# $work/NAME.raw (the disk driver's default file would land in the folder).
# In a sanitizer build the leak check stays off here: the X11 and GL
# libraries that SDL loads and unloads again leave reports that name no
# module, so no suppression can match them (the platform tests check the
# program's own leaks under SDL's offscreen driver). Every other error
# still ends the program with a failing status.
start() {
    local name=$1 folder=$2
    (cd "$folder" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name.raw" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$program") \
        >"$work/$name.log" 2>&1 &
    program_pids[$name]=$!
}

# running NAME: the process has not ended (a zombie counts as ended).
running() {
    local state
    state=$(awk '{ print $3 }' "/proc/${program_pids[$1]}/stat" 2>/dev/null) || return 1
    [ "$state" != Z ]
}

ended() {
    ! running "$1"
}

# finish NAME LIMIT: waits at most LIMIT seconds for the end; sets status
# (the exit status) and took (the seconds it took).
status=
took=
finish() {
    local name=$1 limit=$2 begin
    begin=$(now)
    wait_for "$limit" ended "$name" || fail "$name still runs after $limit s"
    took=$(since "$begin")
    status=0
    wait "${program_pids[$name]}" || status=$?
    unset "program_pids[$name]"
}

window=
find_window() {
    local id
    for id in $(xdotool search --name "^BRIMBLET  ver1\\.0\$" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id")" = "$title" ]; then
            window=$id
            return 0
        fi
    done
    return 1
}

# The window is looked up again once something is drawn: SDL may replace
# the window it made first when it sets up the renderer.
wait_for_window() {
    wait_for 60 find_window || fail "no window titled \"$title\" appeared"
    wait_for 60 something_drawn || fail "nothing is drawn in the window"
    find_window || fail "the window titled \"$title\" went away"
    note "window $window titled \"$title\""
}

sound_size() {
    stat -c %s "$work/$1.raw" 2>/dev/null || echo 0
}

# ---- what the screen and the sound show ------------------------------------------------

shot_number=0
declare -A picture=()

# shot NAME: a screenshot, kept, and what it shows in ${picture[...]}:
# lit, green_streak, pink_streak, creature (pixels), play_icons and
# play_icon_I=x,y,area.
shot() {
    shot_number=$((shot_number + 1))
    local file
    file=$(printf '%s/%02d-%s.png' "$shots" "$shot_number" "$1")
    import -window root "png24:$file"
    picture=()
    local key value
    while IFS='=' read -r key value; do
        picture[$key]=$value
    done < <("$probe" picture "$file")
    last_shot=$file
}

declare -A sound=()

# listen NAME OFFSET: peak, left_rms, right_rms and frames of the sound
# written from byte OFFSET on, in ${sound[...]}.
listen() {
    sound=()
    local key value
    while IFS='=' read -r key value; do
        sound[$key]=$value
    done < <("$probe" sound "$work/$1.raw" "$2")
}

play_icons_at_least() {
    shot "$2"
    [ "${picture[play_icons]}" -ge "$1" ]
}

no_creature() {
    shot "$1"
    [ "${picture[creature]}" -eq 0 ]
}

pink_streaks() {
    shot "$1"
    [ "${picture[pink_streak]}" -ge 30 ]
}

# The spawn timer's first creature comes in the 60th frame.
something_drawn() {
    shot drawn
    [ "${picture[lit]}" -gt 0 ]
}

icon_x() {
    echo "${picture[play_icon_0]%%,*}"
}

# ---- the working folder --------------------------------------------------------------

listing() {
    (cd "$1" && find . -mindepth 1 -printf '%P\t%y\t%s\t%T@\n' | LC_ALL=C sort)
}

folder_unchanged() {
    [ "$(listing "$1")" = "$2" ] ||
        fail "the working folder changed: $(diff <(echo "$2") <(listing "$1") || true)"
    note "the working folder holds the same entries"
}

sample_folder() {
    mkdir -p "$work/folder"
    cp "$samples"/* "$work/folder/"
    echo "$work/folder"
}

escape_ends() {
    local name=$1
    xdotool keydown Escape
    finish "$name" 30
    xdotool keyup Escape
    [ "$status" -eq 0 ] || fail "exit status $status after Escape, not 0"
    at_most "$took" "$quick_exit" || fail "Escape took $took s to end the program"
    note "Escape ended the program in $took s with status 0"
}

# Holds Delete until no creature is left.
burst_all() {
    xdotool keydown Delete
    wait_for 30 no_creature burst || fail "creatures still there with Delete held"
    xdotool keyup Delete
}

# ---- the scenarios ---------------------------------------------------------------------

window_and_creature() {
    local folder before
    folder=$(sample_folder)
    before=$(listing "$folder")
    start main "$folder"
    wait_for_window

    # The spawn timer's creature of the 60th frame, which the window's first
    # picture showed, is burst; the next timed one is 7 to 9 s away.
    xdotool keydown Delete
    wait_for 60 pink_streaks timer-creature-burst || fail "no creature came with the spawn timer"
    xdotool keyup Delete
    wait_for 30 no_creature clear || fail "the timer's creature did not go"

    local attempt x first_x offset
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        offset=$(sound_size main)
        xdotool keydown Return
        wait_for 30 play_icons_at_least 1 enter || fail "Enter made no creature"
        xdotool keyup Return
        [ "${picture[play_icons]}" -eq 1 ] || { burst_all; continue; }
        [ "${picture[green_streak]}" -ge 20 ] || fail "no green streaks at the birth: $last_shot"
        first_x=$(icon_x)
        sleep 0.3
        shot creature
        if [ "${picture[play_icons]}" -ne 1 ]; then
            burst_all
            continue
        fi
        x=$(icon_x)
        listen main "$offset"
        note "creature at x $first_x then $x; sound peak ${sound[peak]}," \
            "left ${sound[left_rms]}, right ${sound[right_rms]}"
        awk -v p="${sound[peak]}" 'BEGIN { exit !(p > 0.01) }' || fail "the creature is silent"
        # Its side of the screen must be plain, from its birth to now.
        if [ "$first_x" -lt 280 ] && [ "$x" -lt 280 ]; then
            awk -v l="${sound[left_rms]}" -v r="${sound[right_rms]}" 'BEGIN { exit !(l > 1.15 * r) }' ||
                fail "a creature on the left, but the left channel is not louder"
            note "louder on the left, where the creature is"
            break
        elif [ "$first_x" -gt 520 ] && [ "$x" -gt 520 ]; then
            awk -v l="${sound[left_rms]}" -v r="${sound[right_rms]}" 'BEGIN { exit !(r > 1.15 * l) }' ||
                fail "a creature on the right, but the right channel is not louder"
            note "louder on the right, where the creature is"
            break
        fi
        burst_all
        [ "$attempt" -lt 10 ] || fail "no creature away from the middle in ten tries"
    done
    escape_ends main
    folder_unchanged "$folder" "$before"
}

delete_burst() {
    local folder before
    folder=$(sample_folder)
    before=$(listing "$folder")
    start main "$folder"
    wait_for_window
    local press
    for press in 1 2 3; do
        xdotool keydown Return
        sleep 0.3
        xdotool keyup Return
        sleep 0.2
    done
    shot creatures
    [ "${picture[creature]}" -gt 0 ] || fail "no creatures to burst"
    note "${picture[creature]} creature pixels before Delete"

    xdotool keydown Delete
    local start seen_pink=0
    start=$(now)
    until [ "$seen_pink" -eq 1 ] && [ "${picture[creature]}" -eq 0 ]; do
        at_most "$(since "$start")" 30 || fail "creatures still there with Delete held: $last_shot"
        shot delete
        [ "${picture[pink_streak]}" -lt 30 ] || seen_pink=1
    done
    local took
    took=$(since "$start")
    xdotool keyup Delete
    note "pink streaks, and every creature gone $took s after Delete"
    at_most "$took" "$quick_exit" || fail "the creatures took $took s to go"
    escape_ends main
    folder_unchanged "$folder" "$before"
}

escape() {
    local folder before
    folder=$(sample_folder)
    before=$(listing "$folder")
    start main "$folder"
    wait_for_window
    escape_ends main
    find_window && fail "the window is still there"
    folder_unchanged "$folder" "$before"
}

close_window() {
    local folder before
    folder=$(sample_folder)
    before=$(listing "$folder")
    start main "$folder"
    wait_for_window
    "$probe" close "$window" || fail "could not ask the window to close"
    finish main 30
    [ "$status" -eq 0 ] || fail "exit status $status after the window was closed, not 0"
    at_most "$took" "$quick_exit" || fail "closing the window took $took s to end the program"
    note "closing the window ended the program in $took s with status 0"
    folder_unchanged "$folder" "$before"
}

second_copy() {
    local folder before
    folder=$(sample_folder)
    before=$(listing "$folder")
    start main "$folder"
    wait_for_window
    local first_window=$window
    start second "$folder"
    finish second 30
    [ "$status" -eq 255 ] || fail "the second copy ended with status $status, not 255"
    at_most "$took" 10 || fail "the second copy took $took s to end"
    note "the second copy ended in $took s with status 255"
    running main || fail "the first copy ended too"
    find_window && [ "$window" = "$first_window" ] || fail "the first copy's window is gone"
    burst_all
    xdotool keydown Return
    wait_for 30 play_icons_at_least 1 first-goes-on || fail "the first copy makes no creature"
    xdotool keyup Return
    note "the first copy goes on"
    escape_ends main
    folder_unchanged "$folder" "$before"
}

no_sound_files() {
    local folder=$work/folder before
    mkdir -p "$folder/notes.wav.d"
    echo "no sound here" >"$folder/readme.txt"
    before=$(listing "$folder")
    start main "$folder"
    finish main 60
    [ "$status" -eq 0 ] || fail "exit status $status without sound files, not 0"
    at_most "$took" 10 || fail "without sound files the program took $took s to end"
    note "without sound files the program ended in $took s with status 0"
    find_window && fail "a window stayed"
    folder_unchanged "$folder" "$before"
}

broken_sound_files() {
    local folder=$work/folder before
    mkdir -p "$folder/folder.wav"
    head -c 4000 /dev/urandom >"$folder/noise.wav"
    : >"$folder/empty.mp3"
    echo "just words" >"$folder/words.ogg"
    printf 'RIFF\x24\x00\x00\x00WAVEfmt ' >"$folder/cut.wav"
    printf 'OggS\x00\x02' >"$folder/cut.ogg"
    before=$(listing "$folder")
    start main "$folder"
    wait_for_window
    # The spawn timer's creature, and one more by Enter.
    wait_for 60 play_icons_at_least 1 silent-creature || fail "no creature came"
    xdotool keydown Return
    wait_for 30 play_icons_at_least 2 two-silent-creatures || fail "Enter made no creature"
    xdotool keyup Return
    sleep 1
    running main || fail "the program ended"
    listen main 0
    note "sound written: ${sound[frames]} frames, peak ${sound[peak]}"
    [ "${sound[frames]}" -gt 0 ] || fail "no sound output at all"
    awk -v p="${sound[peak]}" 'BEGIN { exit !(p == 0) }' || fail "broken files made a sound"
    escape_ends main
    folder_unchanged "$folder" "$before"
}

case $scenario in
    window_and_creature | delete_burst | escape | close_window | second_copy | no_sound_files | broken_sound_files)
        "$scenario"
        ;;
    *)
        fail "no scenario $scenario"
        ;;
esac
note "passed"
