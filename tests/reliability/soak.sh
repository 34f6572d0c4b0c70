#!/usr/bin/env bash
# Randomized soak through the autoplay bot: plays LEVELS levels with the random lose-screen policy
# against the SDK simulator in a random fault mode per run, SIGKILLs the game every KILL_EVERY levels
# and restarts it on the same data folder. Fails on a softlock, an error or a sanitizer report in the
# log, a run that hangs or exits by itself, or lost progress: the level and unlocked roles a restart
# reports must equal what the killed run had reached. Each run's log, bot lines, recording, command
# line and the data it started from stay in the scratch folder (runN.log, runN.out, runN.rec,
# runN.cmd, runN.data).
#   soak.sh <roomkick> <content> <scratch folder> <SDK simulator jar> [LEVELS=6] [KILL_EVERY=3] [SEED=1]
set -u
if [ $# -lt 4 ]; then
    echo "usage: $0 <roomkick> <content> <scratch folder> <SDK simulator jar> [levels] [kill every] [seed]" >&2
    exit 2
fi
game=$1 content=$2 work=$3 jar=$4 levels=${5:-6} every=${6:-3} seed=${7:-1}
faults=(none reward-refused reward-fail inter-fail twice late init-silent)
RANDOM=$seed

rm -rf "$work" && mkdir -p "$work" || exit 2
data=$work/data
fifo=$work/out.fifo
mkfifo "$fifo" || exit 2

fail() {
    echo "soak: FAILED: $*"
    if [ -n "${pid:-}" ]; then
        # A run that ended its level (a softlock) finishes by itself and closes its recording.
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null
        local from="$work/run$run.data"
        [ -d "$from" ] || from="none (a first start)"
        echo "soak: run $run again: its starting data $from, command line $work/run$run.cmd," \
             "recording $work/run$run.rec"
    fi
    exit 1
}

played=0 run=0 won=0 lost=0 taken=0 errors=0
sanitizerReport='runtime error:|ERROR: [A-Za-z]+Sanitizer|WARNING: [A-Za-z]+Sanitizer'

expectLevel="" expectRoles=""
start=$SECONDS
# Roles as a sorted comma list, so the stored order does not matter.
sorted() { tr ',' '\n' <<<"$1" | sed '/^$/d' | sort -n | paste -sd, -; }

# The last run only starts and reports where it stands: the check after the final kill.
while :; do
    run=$((run + 1))
    n=$((levels - played < every ? levels - played : every))
    fault=${faults[RANDOM % ${#faults[@]}]}
    args=(--headless --content "$content" --data-dir "$data" --autoplay $((n + 1)) --policy random
          --seed $((seed * 1000 + run)) --sdk-classpath "$jar" --log-level info --record "$work/run$run.rec")
    [ "$fault" != none ] && args+=(--sdk-fault "$fault")
    err=$work/run$run.log
    # The stored progress the run starts from, so a failing run can be played again from there.
    [ -d "$data" ] && cp -r "$data" "$work/run$run.data"
    printf '%q ' "$game" "${args[@]}" >"$work/run$run.cmd"
    "$game" "${args[@]}" >"$fifo" 2>"$err" &
    pid=$!
    exec 3<"$fifo"
    seen=0 started=0
    while [ "$seen" -lt "$n" ] || [ "$started" = 0 ]; do
        if ! IFS= read -r -t 300 -u 3 line; then
            exec 3<&-
            grep -E "$sanitizerReport" "$err" | head -5
            fail "run $run (fault $fault) ended or hung after $seen of $n levels; its log: $err"
        fi
        [[ $line == autoplay:* ]] && printf '%s\n' "$line" >>"$work/run$run.out"
        case $line in
        "autoplay: start "*)
            level=${line#*level=}; level=${level%% *}
            roles=$(sorted "${line#*roles=}")
            if [ -n "$expectLevel" ] && { [ "$level" != "$expectLevel" ] || [ "$roles" != "$expectRoles" ]; }; then
                fail "run $run started at level $level with roles '$roles'; the killed run had reached level $expectLevel with roles '$expectRoles'"
            fi
            expectLevel=$level expectRoles=$roles started=1
            ;;
        "autoplay: level="*)
            seen=$((seen + 1))
            level=${line#autoplay: level=}; level=${level%% *}
            result=${line#*result=}; result=${result%% *}
            case $result in
            won)
                won=$((won + 1)) expectLevel=$((level + 1))
                if [[ $line =~ role=([0-9]+)\ taken=yes ]]; then
                    taken=$((taken + 1))
                    expectRoles=$(sorted "$expectRoles,${BASH_REMATCH[1]}")
                fi
                ;;
            lost) lost=$((lost + 1)) expectLevel=$level ;;
            *) fail "run $run (fault $fault): $line" ;;
            esac
            ;;
        esac
    done
    # Killed the moment its last level is reported, before it can save anything more.
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exec 3<&-
    pid=""
    # A sanitizer build's reports: undefined behaviour is reported and the run goes on.
    if grep -qE "$sanitizerReport" "$err"; then
        grep -E "$sanitizerReport" "$err" | head -5
        fail "run $run (fault $fault): sanitizer findings: $(grep -cE "$sanitizerReport" "$err"); its log: $err"
    fi
    # The one error a fault asks for is the game reporting it: an SDK that never answers its init.
    expected='^$'
    [ "$fault" = init-silent ] && expected='\[error\].*SDK init failed: no init answer within'
    if grep '\[error\]' "$err" | grep -qvE "$expected"; then
        errors=$((errors + $(grep '\[error\]' "$err" | grep -cvE "$expected")))
        grep '\[error\]' "$err" | grep -vE "$expected" | head -5
        fail "run $run (fault $fault) logged errors; its log: $err"
    fi
    [ "$n" = 0 ] && break
    played=$((played + n))
    echo "soak: run $run (fault $fault): $n levels, now at level $expectLevel with roles '$expectRoles'"
done

echo "soak: passed: levels=$played runs=$run kills=$((run - 1)) won=$won lost=$lost roles-taken=$taken softlocks=0" \
     "errors=$errors sanitizer-findings=0 lost-progress=0 wall=$((SECONDS - start)) s"
