#!/usr/bin/env bash
# A real DAW, headless: Ardour loads the built bundle twice on one track, a pre and a
# post instance of one group. Pairing shows from outside: the post, set to the frequency
# response mode, outputs silence once paired (for a whole second, within 30 s of play),
# while in another group it passes the track's sine. A post whose pre plays a WAV file
# (a 1 kHz sine at -6 dBFS, decoded by the bundle's decoder program in a child of the
# DAW) outputs the file. The session is saved and its state read back.
#   run-ardour-test.sh BUNDLE WORKDIR
set -euo pipefail
bundle="$1"; work="$2"; here="$(cd "$(dirname "$0")" && pwd)"

rm -rf "$work"; mkdir -p "$work/home/.vst3"
export HOME="$work/home"
vst3="$HOME/.vst3"
cp -R "$bundle" "$vst3/"
# Ardour ignores a scan cache older than the module it describes.
touch -d "-1 minute" "$vst3/Varnic.vst3/Contents/x86_64-linux/Varnic.so"
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f "$vst3/Varnic.vst3" > "$work/scan.log" 2>&1

timeout 120 ardour7-lua "$here/make-session.lua" "$work/paired" "$vst3" > "$work/make.log" 2>&1
cp -R "$work/paired" "$work/apart"
cp -R "$work/paired" "$work/file"

# Ten seconds of a 1 kHz sine at half scale, 48 kHz, 16-bit mono.
python3 - "$work/sine.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)
    w.writeframes(b"".join(struct.pack("<h", round(16384 * math.sin(2 * math.pi * 1000 * n / 48000))) for n in range(480000)))
PY

pre='<?xml version="1.0" encoding="UTF-8"?>'$'\r\n\r\n''<Varnic>'$'\r\n''  <ParameterForSerialization isPre="1" group="0"/>'$'\r\n''</Varnic>'$'\r\n'
post() { echo -n '<?xml version="1.0" encoding="UTF-8"?>'$'\r\n\r\n''<Varnic>'$'\r\n''  <ParameterForSerialization isPre="0" group="'"$1"'" analysisMode="2"/>'$'\r\n''</Varnic>'$'\r\n'; }
# A post of group 0 in the first mode whose pre's first port plays the file at full level.
post_playing() { echo -n '<?xml version="1.0" encoding="UTF-8"?>'$'\r\n\r\n''<Varnic>'$'\r\n''  <ParameterForSerialization isPre="0" group="0" analysisMode="0" muteOut="0">'\
'<ParameterForSpecicAnalysisMode><ParameterSharedBetweenBeforeAndAfter inputSwitchToSG="1">'\
'<SignalGeneratorParameter sgType="30" level="1.0" repeatIntervalSec="6.0" filename="'"$1"'"/>'\
'</ParameterSharedBetweenBeforeAndAfter></ParameterForSpecicAnalysisMode></ParameterForSerialization>'$'\r\n''</Varnic>'$'\r\n'; }

python3 "$here/session_chunk.py" set "$work/paired/pairing.ardour" 0 "$pre"
python3 "$here/session_chunk.py" set "$work/paired/pairing.ardour" 1 "$(post 0)"
python3 "$here/session_chunk.py" set "$work/apart/pairing.ardour" 0 "$pre"
python3 "$here/session_chunk.py" set "$work/apart/pairing.ardour" 1 "$(post 1)"
python3 "$here/session_chunk.py" set "$work/file/pairing.ardour" 0 "$pre"
python3 "$here/session_chunk.py" set "$work/file/pairing.ardour" 1 "$(post_playing "$work/sine.wav")"

# peak SESSION silence|signal: the track's output peak over a second (see measure-session.lua).
peak() { timeout 120 ardour7-lua "$here/measure-session.lua" "$1" "$vst3" "$2" 2>&1 | tee "$1.log" | sed -n 's/^output-peak-db //p'; }
paired=$(peak "$work/paired" silence)
apart=$(peak "$work/apart" signal)
file=$(peak "$work/file" signal)
echo "track output peak: paired ${paired:-none} dB, in different groups ${apart:-none} dB, playing a file ${file:-none} dB"

saved=$(python3 "$here/session_chunk.py" show "$work/paired/pairing.ardour")
echo "saved states:"; cut -c1-150 <<< "$saved"

status=0
awk -v p="${paired:-0}" 'BEGIN { exit !(p < -90) }' || { echo "FAIL: the paired post did not go silent"; status=1; }
awk -v a="${apart:--200}" 'BEGIN { exit !(a > -40) }' || { echo "FAIL: the unpaired track did not pass its input"; status=1; }
awk -v f="${file:--200}" 'BEGIN { exit !(f > -7 && f < -5) }' || { echo "FAIL: the pre did not play the file"; status=1; }
grep -q 'isPre="0" group="0" withAnalyzers="0"' <<< "$saved" || { echo "FAIL: the post's state did not survive the session"; status=1; }
exit $status
