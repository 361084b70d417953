#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's Slurm recipe, run by a real Slurm: a one-node cluster started
# for the run on this machine (munge, slurmctld and slurmd on loopback, every
# file in a temporary folder), the recipe's script taken from the README as
# it stands and submitted with sbatch. Then:
#   - the union of the array's outputs against one plain run, by sha256;
#   - the shards' CPU time (user + system) summed against the plain run's
#     (with as many workers as the script gives each task);
#   - a re-run of two tasks as the README says (`sbatch --array=3,5`), after
#     their outputs were removed: the union must be whole again.
#
#   sudo bench/slurm_recipe.sh [PHOTOS_DIR]   (default bench/out-formats/jpeg)
#
# Needs root (the daemons run as root here), the packages slurm-wlm and
# munge, a Release build in build/ and a folder of photos (bench/formats.sh
# makes one).
set -euo pipefail
cd "$(dirname "$0")/.."
photos=$(realpath "${1:-bench/out-formats/jpeg}")
program=$(realpath "${JPEGBATCH:-build/jpegbatch}")
[ "$(id -u)" = 0 ] || { echo "run as root: the cluster's daemons run as root" >&2; exit 1; }
for tool in munged mungekey slurmctld slurmd sbatch squeue sinfo /usr/bin/time; do
    command -v "$tool" >/dev/null ||
        { echo "missing: $tool (apt-get install slurm-wlm munge time)" >&2; exit 1; }
done
[ -d "$photos" ] || { echo "no photos at $photos: run bench/formats.sh first" >&2; exit 1; }

work=$(mktemp -d /tmp/jpegbatch-slurm.XXXXXX)
chmod 755 "$work"
finish() {
    for pid in "$work"/*.pid; do
        [ -f "$pid" ] && kill "$(cat "$pid")" 2>/dev/null || true
    done
    sleep 0.5
    rm -rf "$work"
}
trap finish EXIT

# munge with a key and a socket of its own.
mkdir -p "$work/munge"
chmod 700 "$work/munge"
mungekey --create --keyfile="$work/munge/munge.key"
munged --force --socket="$work/munge/socket" --key-file="$work/munge/munge.key" \
    --pid-file="$work/munged.pid" --log-file="$work/munge/log" --seed-file="$work/munge/seed"

# One node, this machine, with all its CPUs.
node=$(hostname)
cpus=$(nproc)
mkdir -p "$work/state" "$work/spool"
cat >"$work/slurm.conf" <<CONF
ClusterName=bench
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=16817
SlurmdPort=16818
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=bench Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf
slurmctld
slurmd
for _ in $(seq 200); do
    sinfo -h -o %t 2>/dev/null | grep -qx idle && break
    sleep 0.1
done
sinfo -h -o %t | grep -qx idle || { echo "the node did not come up:" >&2; cat "$work"/*.log >&2; exit 1; }

# The recipe as the README gives it, in its shared folder: the photos, and a
# jpegbatch first on the PATH that times the real one for each task.
mkdir -p "$work/shared/reports" "$work/bin" "$work/times"
ln -s "$photos" "$work/shared/photos"
cat >"$work/bin/jpegbatch" <<WRAP
#!/bin/sh
exec /usr/bin/time -f "%U %S" -a -o "$work/times/\${SLURM_ARRAY_TASK_ID:-none}" "$program" "\$@"
WRAP
chmod +x "$work/bin/jpegbatch"
awk '/^    #!\/bin\/sh$/ { inside = 1 } inside && /^$/ { exit } inside { print substr($0, 5) }' \
    README.md | sed "s#/shared#$work/shared#" >"$work/resize.sh"
grep -q -- '--shard auto/' "$work/resize.sh" || { echo "no recipe found in README.md" >&2; exit 1; }
tasks=$(sed -n 's/.*--shard auto\/\([0-9]*\).*/\1/p' "$work/resize.sh")
# The plain run gets the workers each task gets.
perTask=$(sed -n 's/^#SBATCH --cpus-per-task=\([0-9]*\).*/\1/p' "$work/resize.sh")
export PATH="$work/bin:$PATH"

# run ARRAY: submits the script (the README's array, or ARRAY) and waits for it.
run() {
    local id
    id=$(cd "$work/shared" && sbatch --parsable ${1:+--array=$1} -o "$work/task-%a.log" "$work/resize.sh")
    while squeue -h -j "$id" 2>/dev/null | grep -q .; do sleep 0.2; done
}
digest() { (cd "$1" && find . -type f -name '*.jpg' | sort | xargs -d '\n' sha256sum); }

/usr/bin/time -f "%U %S" -o "$work/one.time" "$program" --convert --jobs "${perTask:-1}" -o "$work/one" \
    "$photos" >/dev/null 2>&1
digest "$work/one" >"$work/one.sha256"
run ""
digest "$work/shared/out" >"$work/array.sha256"
cmp -s "$work/one.sha256" "$work/array.sha256" && same=yes || same=NO
shards=$(cat "$work"/times/[0-9]* | awk '{ s += $1 + $2 } END { printf "%.2f", s }')

# The re-run of two failed tasks: their outputs gone, then converted again.
for task in 3 5; do
    sed -n 's/.*"output":"\([^"]*\)".*/\1/p' "$work/shared/reports/$task.jsonl" |
        (cd "$work/shared" && xargs -r -d '\n' rm -f)
done
missing=$(($(wc -l <"$work/one.sha256") - $(digest "$work/shared/out" | wc -l)))
run 3,5
digest "$work/shared/out" >"$work/rerun.sha256"
cmp -s "$work/one.sha256" "$work/rerun.sha256" && again=yes || again=NO

one=$(awk '{ printf "%.2f", $1 + $2 }' "$work/one.time")
printf 'Slurm %s, one node of %d CPUs; %d photos, %d tasks (the README'"'"'s script)\n' \
    "$(sinfo -V | awk '{ print $2 }')" "$cpus" "$(wc -l <"$work/one.sha256")" "$tasks"
printf 'one run:        %6s s CPU\n' "$one"
printf 'array, summed:  %6s s CPU (%.3f x one run); same files: %s\n' "$shards" \
    "$(echo "$shards / $one" | bc -l)" "$same"
printf 're-run 3,5:     %d outputs removed, then same files: %s\n' "$missing" "$again"
grep -h "^--shard auto:" "$work"/task-*.log | sort | head -n 3
[ "$same" = yes ] && [ "$again" = yes ]
