#!/bin/bash
# A ladder's plan played by a Slurm array job: task K of N plays lines K+1, K+1+N, ... of the plan
# (run-battles --share K/N) and appends each result to results/K.jsonl as soon as it is done, so a
# task that is stopped keeps what it finished.
#
# Where: in the ladder's folder (it holds plan.jsonl, bots/ and the maps the plan names), on a file
# system that every node shares, since each task reads the plan and the bots there and writes its
# results there. cybrawl-cli must be on the PATH of every node. Logs go to logs/, beside results/,
# so `rank results/*.jsonl` reads results only.
#
# N is SHARES below, written only here. Make the plan and the folders, then submit every share by
# running this script outside Slurm (it submits itself as the array 0..N-1):
#   cybrawl-cli ladder --dir bots --rounds 100 --plan > plan.jsonl && mkdir -p results logs
#   bash docs/ladder-slurm.sh
# When every task is done (rank exits 1 and names the missing battles while any are):
#   cybrawl-cli rank results/*.jsonl
# Rerunning one share (a task that failed, was cancelled or preempted) goes on from the results it
# kept and plays only what it had not finished:
#   sbatch --array=3 docs/ladder-slurm.sh
#SBATCH --job-name=cybrawl-ladder
#SBATCH --cpus-per-task=1
#SBATCH --output=logs/slurm-%A_%a.log
set -euo pipefail

SHARES=32
plan=${PLAN:-plan.jsonl}
bots=${BOTS:-bots}

if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  exec sbatch --array="0-$((SHARES - 1))" "$0"
fi
share=$SLURM_ARRAY_TASK_ID
if [ "$share" -ge "$SHARES" ]; then
  echo "ladder-slurm.sh: task $share is beyond the $SHARES shares (0..$((SHARES - 1)))" >&2
  exit 2
fi
cybrawl-cli run-battles --dir "$bots" --share "$share/$SHARES" --resume "results/$share.jsonl" < "$plan"
