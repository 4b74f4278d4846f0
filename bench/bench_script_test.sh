#!/usr/bin/env bash
# scripts/bench against a stand-in build folder: with no names it runs every
# benchmark program and steps over the folders and files beside them; with
# names it runs only those.
set -euo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/scripts" "$tmp/build-bench/bench/CMakeFiles" "$tmp/build-bench/bench/effects"
cp "$script" "$tmp/scripts/bench"
printf '#!/usr/bin/env bash\nexit 0\n' >"$tmp/scripts/build"
chmod +x "$tmp/scripts/build"
touch "$tmp/build-bench/bench/cmake_install.cmake"
for p in alpha_bench beta_bench; do
  printf '#!/usr/bin/env bash\necho %s >>"%s"\n' "$p" "$tmp/ran" >"$tmp/build-bench/bench/$p"
  chmod +x "$tmp/build-bench/bench/$p"
done

fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$tmp/scripts/bench" >"$tmp/out" 2>&1 || fail "no names: $(cat "$tmp/out")"
[[ "$(sort "$tmp/ran" | tr '\n' ' ')" == "alpha_bench beta_bench " ]] || fail "no names ran: $(cat "$tmp/ran")"

rm -f "$tmp/ran"
bash "$tmp/scripts/bench" beta_bench >"$tmp/out" 2>&1 || fail "one name: $(cat "$tmp/out")"
[[ "$(cat "$tmp/ran")" == "beta_bench" ]] || fail "one name ran: $(cat "$tmp/ran")"
echo ok
