#!/bin/sh
# Closes the game's window while the bot plays in it and checks the game saved and quit cleanly.
#   RunCloseWindow.sh <roomkick> <content> <scratch folder>
# The game runs in an offscreen window; SIGTERM reaches it as SDL's quit event, the one a window's close
# button sends. It must end with status 0, and a restart on the same data folder must find what the run
# stored (the settings the bot switched off before it played).
set -u
exe=$1 content=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
"$exe" --content "$content" --data-dir "$work/data" --window 270x480 --log-level info --autoplay 5 \
    --autoplay-menu sound=off,vibrate=off >"$work/run.log" 2>&1 &
pid=$!
# Until the bot plays its first level (at most a minute).
tries=0
until grep -q "LevelStart" "$work/run.log" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
        cat "$work/run.log"
        echo "close-window: the game never started a level in its window"
        kill $pid 2>/dev/null
        exit 1
    fi
    sleep 0.1
done
sleep 1
kill -TERM $pid
wait $pid
status=$?
cat "$work/run.log"
echo "close-window: the game ended with status $status"
[ $status -eq 0 ] || exit 1
grep -q "window: closed after" "$work/run.log" || { echo "close-window: the window loop did not close"; exit 1; }
"$exe" --headless --frames 1 --content "$content" --data-dir "$work/data" --log-level info
