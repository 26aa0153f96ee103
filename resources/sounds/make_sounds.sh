#!/usr/bin/env bash
# Builds the right/wrong answer prompts played by the practice screens.
# Needs only espeak-ng and sox (Debian: apt-get install -y espeak-ng sox).
# Output: RIFF WAVE, PCM, mono, 16 kHz, 16-bit, each cut to a fixed length.
# Deterministic: fixed voices/parameters, sox run with -R (repeatable) and -D (no dither).
set -euo pipefail
export LC_ALL=C

cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

LEAD=0.02   # silence kept before the voice starts
FADE=0.01   # short fades so playback does not click

# make OUT VOICE SPEED PITCH TARGET_SECONDS TEXT [extra sox effects...]
make() {
    local out=$1 voice=$2 speed=$3 pitch=$4 target=$5 text=$6
    shift 6
    # 1. speak (espeak-ng writes 22,050 Hz mono 16-bit)
    espeak-ng -v "$voice" -s "$speed" -p "$pitch" -w "$tmp/raw.wav" "$text"
    # 2. convert to 16 kHz mono with headroom, apply optional effects, trim silence at both ends
    sox -R -D "$tmp/raw.wav" -c 1 -r 16000 -b 16 "$tmp/trim.wav" gain -3 "$@" \
        silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse
    # 3. stretch/squeeze the voice (without changing pitch) so that voice plus
    #    a little leading/trailing silence fills the target length
    local have want factor
    have=$(soxi -D "$tmp/trim.wav")
    want=$(awk -v t="$target" -v l="$LEAD" 'BEGIN { printf "%.4f", t - 2 * l }')
    factor=$(awk -v h="$have" -v w="$want" 'BEGIN { printf "%.4f", h / w }')
    sox -R -D "$tmp/trim.wav" "$tmp/fit.wav" tempo -s "$factor"
    # 4. add the leading silence, pad the tail to the target, cut to the exact
    #    length, fade the edges and normalise to -1 dBFS
    local tail
    tail=$(awk -v t="$target" -v l="$LEAD" -v f="$(soxi -D "$tmp/fit.wav")" \
        'BEGIN { x = t - l - f; if (x < 0) x = 0; printf "%.4f", x + 0.01 }')
    sox -R -D "$tmp/fit.wav" -e signed-integer -b 16 "$tmp/out.wav" \
        pad "$LEAD" "$tail" trim 0 "$target" \
        fade t "$FADE" "$target" "$FADE" norm -1
    mv "$tmp/out.wav" "$out"
    printf '%-18s %ss (voice %.3fs, tempo x%s)\n' "$out" "$(soxi -D "$out")" "$have" "$factor"
}

# Mandarin hanzi lookup in espeak-ng misreads some syllables (e.g. 确, 错),
# so Mandarin is given as tone-numbered pinyin to the pinyin voice.
ZH=cmn-latn-pinyin

# Child-like Mandarin: female variant, high pitch, then shifted up ~4 semitones.
make child_right.wav   "$ZH+f4" 110 90 1.19 "zheng4 que4" pitch 400
make child_wrong.wav   "$ZH+f4" 95 90 1.17 "cuo4 wu4"    pitch 400
# Plain adult Mandarin, quick.
make chinese_right.wav "$ZH"    250 50 0.43 "zheng4 que4"
make chinese_wrong.wav "$ZH"    190 50 0.41 "cuo4 wu4"
# Cantonese: 啱咗 (ngaam1 zo2, "that's right") / 错咗 (co3 zo2, "that's wrong").
make yueyu_right.wav   yue      95  50 1.12 "啱咗"
make yueyu_wrong.wav   yue      80  50 1.05 "错咗"
# English.
make english_right.wav en-us    120 50 0.59 "Right!"
make english_wrong.wav en-us    125 50 0.69 "Wrong!"
