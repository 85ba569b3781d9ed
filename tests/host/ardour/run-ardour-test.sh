#!/usr/bin/env bash
# A real DAW, headless: Ardour loads the built bundle twice on one track, a pre and a
# post instance of one group. Pairing shows from outside: the post, set to the frequency
# response mode, outputs silence once paired (for a whole second, within 30 s of play),
# while in another group it passes the track's sine. The session is saved and its state
# read back.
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

pre='<?xml version="1.0" encoding="UTF-8"?>'$'\r\n\r\n''<Varnic>'$'\r\n''  <ParameterForSerialization isPre="1" group="0"/>'$'\r\n''</Varnic>'$'\r\n'
post() { echo -n '<?xml version="1.0" encoding="UTF-8"?>'$'\r\n\r\n''<Varnic>'$'\r\n''  <ParameterForSerialization isPre="0" group="'"$1"'" analysisMode="2"/>'$'\r\n''</Varnic>'$'\r\n'; }

python3 "$here/session_chunk.py" set "$work/paired/pairing.ardour" 0 "$pre"
python3 "$here/session_chunk.py" set "$work/paired/pairing.ardour" 1 "$(post 0)"
python3 "$here/session_chunk.py" set "$work/apart/pairing.ardour" 0 "$pre"
python3 "$here/session_chunk.py" set "$work/apart/pairing.ardour" 1 "$(post 1)"

# peak SESSION silence|signal: the track's output peak over a second (see measure-session.lua).
peak() { timeout 120 ardour7-lua "$here/measure-session.lua" "$1" "$vst3" "$2" 2>&1 | tee "$1.log" | sed -n 's/^output-peak-db //p'; }
paired=$(peak "$work/paired" silence)
apart=$(peak "$work/apart" signal)
echo "track output peak: paired ${paired:-none} dB, in different groups ${apart:-none} dB"

saved=$(python3 "$here/session_chunk.py" show "$work/paired/pairing.ardour")
echo "saved states:"; cut -c1-150 <<< "$saved"

status=0
awk -v p="${paired:-0}" 'BEGIN { exit !(p < -90) }' || { echo "FAIL: the paired post did not go silent"; status=1; }
awk -v a="${apart:--200}" 'BEGIN { exit !(a > -40) }' || { echo "FAIL: the unpaired track did not pass its input"; status=1; }
grep -q 'isPre="0" group="0" withAnalyzers="0"' <<< "$saved" || { echo "FAIL: the post's state did not survive the session"; status=1; }
exit $status
