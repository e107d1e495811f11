#!/usr/bin/env bash
# Tags recordings in place while a recorder still writes them: a second process appends
# 64 KiB blocks every 5 ms (each block marked with its number) and updates the RIFF and
# data sizes after each, while orvane-tag embed runs on the file every 50 ms, without and
# with --even-if-recording. Prints, per trial, how many blocks stayed intact and how many
# tags completed or were refused (and why); nothing is asserted.
#   bench/recorder_trials.sh [TRIALS] [BLOCKS]     (BUILD=<folder> to choose the build folder)
set -euo pipefail
trials=${1:-6}
blocks=${2:-200}

source "$(dirname "$0")/common.sh" recorder orvane-tag
tag="$build/src/orvane-tag"
cp "$root/resources/GeneratedSML.xml" "$dir/station.sml"

python3 - "$tag" "$dir" "$trials" "$blocks" <<'PY'
import os, struct, subprocess, sys, threading, time
tag, folder, trials, blocks = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
BLOCK = 64 * 1024
fmt = struct.pack('<4sIHHIIHH', b'fmt ', 16, 1, 2, 48000, 192000, 4, 16)

def block(k):
    head = struct.pack('<8sI', b'BLOCK---', k)
    return (head + bytes((k * 7 + i) & 0xFF for i in range(256 - len(head)))) * (BLOCK // 256)

def record(path, done):
    with open(path, 'r+b', buffering=0) as f:
        for k in range(blocks):
            os.pwrite(f.fileno(), block(k), 44 + k * BLOCK)
            os.pwrite(f.fileno(), struct.pack('<I', 36 + (k + 1) * BLOCK), 4)
            os.pwrite(f.fileno(), struct.pack('<I', (k + 1) * BLOCK), 40)
            time.sleep(0.005)
    done.set()

for option in ([], ['--even-if-recording']):
    for trial in range(trials):
        path = f'{folder}/rec{trial}.wav'
        with open(path, 'wb') as f:
            f.write(b'RIFF' + struct.pack('<I', 36) + b'WAVE' + fmt + b'data' + struct.pack('<I', 0))
        done = threading.Event()
        recorder = threading.Thread(target=record, args=(path, done))
        recorder.start()
        outcomes = {}
        while not done.is_set():
            time.sleep(0.05)
            r = subprocess.run([tag, 'embed', '--sml', f'{folder}/station.sml', *option, path],
                               capture_output=True, text=True)
            why = 'complete' if r.returncode == 0 else r.stderr.split(': ', 2)[-1].strip()[:60]
            outcomes[why] = outcomes.get(why, 0) + 1
        recorder.join()
        data = open(path, 'rb').read()
        intact = sum(data[44 + k * BLOCK:44 + (k + 1) * BLOCK] == block(k) for k in range(blocks))
        xml = data.count(b'<KOVA_Station')
        print(f"{' '.join(option) or 'default':20} trial {trial + 1}: {intact}/{blocks} blocks "
              f"intact, station documents in the file: {xml}; tags: "
              + '; '.join(f'{n}x {why}' for why, n in sorted(outcomes.items())))
PY
