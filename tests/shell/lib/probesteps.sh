# The vxprobe commands of a shell test in one vxprobe process (vxprobe steps), so that the tool
# and its sanitizers start once, not once a command. Sourced after "set -u"; then
#   vx OUT ERR COMMAND ARGS...  runs `"$VXPROBE" COMMAND ARGS... >OUT 2>ERR` there (OUT or ERR
#                               empty: dropped) and returns its result. Paths are absolute (a
#                               command may change the process's directory); no argument holds
#                               a tab or a line end.
#   vxend                       ends the process; fails, with what it wrote, when a process
#                               ended badly: a crash or a sanitizer's report in a step (its
#                               report is in that step's ERR), a leak found at its end.
# vx is not for command substitutions or pipelines (a subshell has no access to the process).
vx_pid=""
vx_bad=""
vx_log="$(mktemp)"

vxstart() {
    coproc VXSTEPS { exec "$VXPROBE" steps 2>>"$vx_log"; }
    vx_pid=$VXSTEPS_PID
    # Copies of the pipes in place of the coprocess's own, which bash drops when it ends.
    exec {vx_to}>&"${VXSTEPS[1]}" {vx_from}<&"${VXSTEPS[0]}"
    eval "exec ${VXSTEPS[1]}>&- ${VXSTEPS[0]}<&-"
}

# Ends the process; its exit status.
vxstop() {
    local rc=0
    exec {vx_to}>&-
    wait "$vx_pid" || rc=$?
    exec {vx_from}<&-
    vx_pid=""
    if [ "$rc" -ne 0 ]; then
        vx_bad="${vx_bad}vxprobe steps ended with status $rc"$'\n'
    fi
    return "$rc"
}

vx() {
    local out=$1 err=$2 line rc
    shift 2
    [ -n "$vx_pid" ] || vxstart
    local IFS=$'\t'
    printf '%s\t%s\t%s\n' "$out" "$err" "$*" >&"$vx_to"
    if read -r line <&"$vx_from" && [ "${line%% *}" = DONE ]; then
        return "${line#DONE }"
    fi
    # The step ended the process: its result is the process's.
    rc=0
    vxstop || rc=$?
    [ "$rc" -ne 0 ] || rc=1
    return "$rc"
}

vxend() {
    [ -z "$vx_pid" ] || vxstop
    if [ -n "$vx_bad" ]; then
        echo "FAIL: $vx_bad$(tail -c 2000 "$vx_log")"
        rm -f "$vx_log"
        return 1
    fi
    rm -f "$vx_log"
    return 0
}
