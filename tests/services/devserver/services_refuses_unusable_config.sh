#!/usr/bin/env bash
# ragdoll_services refuses a configuration folder it cannot use with its reason and exit code 1
# (a group file nested 100 000 deep crashed it, a folder named <group>.json aborted it), and
# bad flags with exit code 2.
#   services_refuses_unusable_config.sh <ragdoll_services>
set -uo pipefail
services=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# expect <exit code> <text of the message> <ragdoll_services arguments...>
expect() {
  local code=$1 text=$2
  shift 2
  local out status
  out=$(timeout 20 "$services" --port 0 --analytics-db "$dir/collector.sqlite" "$@" 2>&1)
  status=$?
  if [ "$status" != "$code" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: ragdoll_services $* exited $status (expected $code with '$text'):"
    echo "$out" | head -5
    failed=1
  else
    echo "ok: $* -> $status: $(head -1 <<<"$out" | cut -c1-150)"
  fi
}

mkdir -p "$dir/deep" "$dir/folder/test_a.json" "$dir/name"
python3 -c 'import sys; d = 100000; open(sys.argv[1], "w").write("{\"values\": {\"a\": " + "[" * d + "]" * d + "}}")' \
  "$dir/deep/default.json"
echo '{"values": {}}' >"$dir/name/a;b.json"

expect 1 "nested deeper than 32 levels" --config "$dir/deep"
expect 1 "test_a.json is not a file" --config "$dir/folder"
expect 1 "not a group name" --config "$dir/name"
expect 1 "is not a folder" --config "$dir/deep/default.json"
expect 2 "--group takes a name" --group ../../etc/passwd
expect 2 "--value for the delay fault takes 0 to 600000" --fault delay --value 2147483647
expect 2 "--value takes a whole number" --fault delay --value 1e20
exit $failed
