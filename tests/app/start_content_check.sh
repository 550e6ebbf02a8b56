#!/usr/bin/env bash
# The headless app on a copy of the shipped assets with one fault in it: whichever way it starts
# (the normal start through splash and loading, --skip-startup, --level, --autoplay), it must stop
# before its first frame with exit 3 and a line naming the broken file, the JSON path and what
# was expected; the unchanged copy must start.
#   start_content_check.sh <ragdoll_headless> <assets folder>
set -uo pipefail
headless=$1
assets=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0

# run NAME FILE SED-EXPRESSION EXPECTED [FLAGS...]: mutate FILE (under assets/) of a fresh copy
# with SED-EXPRESSION, run the app for 15 s of game time with FLAGS, expect exit 3 and a line of
# its output matching EXPECTED (an extended regular expression).
run() {
  local name=$1 file=$2 edit=$3 expected=$4
  shift 4
  rm -rf "$dir/assets" "$dir/data"
  cp -r "$assets" "$dir/assets"
  sed -i "$edit" "$dir/assets/$file"
  if cmp -s "$assets/$file" "$dir/assets/$file"; then
    echo "FAIL $name: the edit '$edit' changed nothing in $file"
    fail=1
    return
  fi
  local out code
  out=$(RAGDOLL_ASSETS="$dir/assets" timeout 120 "$headless" --seconds 15 --data-dir "$dir/data" "$@" 2>&1)
  code=$?
  if [ "$code" -ne 3 ]; then
    echo "FAIL $name: exit $code, expected 3"
    echo "$out" | tail -5
    fail=1
  elif ! grep -qE -- "$expected" <<<"$out"; then
    echo "FAIL $name: no line with '$expected' in:"
    echo "$out" | head -10
    fail=1
  elif grep -q 'headless: done after' <<<"$out"; then
    echo "FAIL $name: the game ran"
    fail=1
  else
    echo "ok   $name: $(grep -E -- "$expected" <<<"$out" | head -1 | sed "s|$dir/assets/||" | cut -c1-150)"
  fi
}

level_1e400='s/"jointBreakForce": 750/"jointBreakForce": 1e400/'
level_line='levels/Level01\.json: /components/0/jointBreakForce: a number is out of range \(line 9\)'
run "level number too large, normal start" levels/Level01.json "$level_1e400" "$level_line"
run "level number too large, --skip-startup" levels/Level01.json "$level_1e400" "$level_line" --skip-startup
run "level number too large, --level 3" levels/Level01.json "$level_1e400" "$level_line" --level 3
run "level number too large, --autoplay" levels/Level01.json "$level_1e400" "$level_line" --autoplay --levels 1
run "level number too large, --quiet" levels/Level01.json "$level_1e400" "$level_line" --quiet
run "level joints that break at once" levels/Level01.json 's/"jointBreakForce": 750/"jointBreakForce": 0/' \
  'levels/Level01\.json: /components/0/jointBreakForce: expected a number above 0'
run "sound of -1 seconds" sounds/SfxTNT.json 's/"seconds": 1.8/"seconds": -1/' \
  'sounds/SfxTNT\.json: /fields/synth/seconds: expected a number above 0 and at most 60, got -1'
run "sound catalogue with a misspelt fields" sounds/Sounds.json 's/"fields"/"fieldz"/' \
  'sounds/Sounds\.json: /fieldz: unknown key of a data asset'
run "effect that goes back at once" effects/Effects.json 's/"timeout": 2.5/"timeout": 0/' \
  'effects/Effects\.json: /fields/effectsArray/1/timeout: expected a number above 0'
run "two skins on one store key" data/SkinData.json 's/"Skin_Ninja"/"Skin_Classic"/' \
  "data/SkinData\\.json: /fields/skins/1/prefKey: 'Skin_Classic' is already the key of skin 0"
run "loading time-out of 0" scenes/Loading.json 's/"TIME_OUT": 8/"TIME_OUT": 0/' \
  'scenes/Loading\.json: /objects/[0-9]+/components/[0-9]+/TIME_OUT: expected a number above 0'
run "screen button calling no method" prefabs/screens/GameUI.json 's/"method": "ReloadLevel"/"method": "ReloadLevle"/' \
  "prefabs/screens/GameUI\\.json: (/children/[0-9]+)+/components/[0-9]+/onClick/0/method: UIManager has no method 'ReloadLevle'"

# The unchanged copy starts and plays.
rm -rf "$dir/assets" "$dir/data"
cp -r "$assets" "$dir/assets"
out=$(RAGDOLL_ASSETS="$dir/assets" timeout 120 "$headless" --seconds 2 --data-dir "$dir/data" 2>&1)
code=$?
if [ "$code" -ne 0 ] || ! grep -q 'headless: done after' <<<"$out"; then
  echo "FAIL the unchanged assets: exit $code"
  echo "$out" | tail -5
  fail=1
else
  echo "ok   the unchanged assets start: $(grep -o 'content: .*' <<<"$out")"
fi
exit $fail
