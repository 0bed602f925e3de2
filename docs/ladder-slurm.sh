#!/bin/bash
# A ladder's plan played by a Slurm array job: task k of n plays lines k+1, k+1+n, ... of the plan.
# Make the plan and the results folder first, beside the bots (and maps) the plan names:
#   cybrawl-cli ladder --dir bots --rounds 100 --plan > plan.jsonl && mkdir -p results
#   sbatch docs/ladder-slurm.sh
# then, when every task is done:
#   cybrawl-cli rank results/*.jsonl
#SBATCH --job-name=cybrawl-ladder
#SBATCH --array=0-31
#SBATCH --cpus-per-task=1
#SBATCH --output=results/slurm-%A_%a.log
set -euo pipefail

plan=${PLAN:-plan.jsonl}
bots=${BOTS:-bots}
awk -v n="$SLURM_ARRAY_TASK_COUNT" -v k="$SLURM_ARRAY_TASK_ID" '(NR - 1) % n == k' "$plan" |
  cybrawl-cli run-battles --dir "$bots" > "results/$SLURM_ARRAY_TASK_ID.jsonl.part"
# Only a finished task leaves a file that rank reads.
mv "results/$SLURM_ARRAY_TASK_ID.jsonl.part" "results/$SLURM_ARRAY_TASK_ID.jsonl"
