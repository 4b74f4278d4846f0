#!/usr/bin/env bash
# scripts/bench against a stand-in build folder: with no names it runs every
# benchmark program and steps over the folders and files beside them; with
# names it runs only those. With --compare it runs the comparisons' stand-in
# programs interleaved, a round at a time, and tabulates their ratios.
set -euo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/scripts" "$tmp/build-bench/bench/CMakeFiles" "$tmp/build-bench/bench/effects" "$tmp/peers"
cp "$script" "$tmp/scripts/bench"
cp "$(dirname "$script")/bench-compare" "$tmp/scripts/bench-compare"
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

# --compare: stand-ins that print Google Benchmark's console output, a
# different figure each round (the n-th call prints the n-th value), and
# peers that exist.
rm -f "$tmp/ran"
for p in flac sox lmms; do printf '#!/usr/bin/env bash\nexit 0\n' >"$tmp/peers/$p" && chmod +x "$tmp/peers/$p"; done
cat >"$tmp/build-bench/bench/packed_decode_bench" <<END
#!/usr/bin/env bash
echo decode >>"$tmp/ran"
n=\$(grep -c decode "$tmp/ran")
ratio=(0 9.5 12.25 11)
echo 'BM_PackedDecodeStereoInMemory         9.64 ms         9.63 ms           77 cpu_ms=9.6265 rtf=6.22902k/s'
echo "BM_PackedOverFlac/iterations:1        1042 ns          801 ns            1 flac_cpu_ms=57 ratio=\${ratio[n]}"
END
cat >"$tmp/build-bench/bench/effects_bench" <<END
#!/usr/bin/env bash
echo effects >>"$tmp/ran"
n=\$(grep -c effects "$tmp/ran")
ours=(0 100 50 80)
echo 'BM_Sox/copy/iterations:3/manual_time          20 ms        0.1 ms            3 x_realtime=3k/s'
echo "BM_Ours/reverb/iterations:3              \${ours[n]} ms       \${ours[n]} ms            3 x_realtime=1k/s"
echo 'BM_Sox/reverb/iterations:3/manual_time       220 ms        0.2 ms            3 x_realtime=1k/s'
echo 'BM_Ours/echo/iterations:3                     50 ms         50 ms            3 x_realtime=1k/s'
echo 'BM_Sox/echo/iterations:3/manual_time         120 ms        0.2 ms            3 x_realtime=1k/s'
echo 'BM_Sox/chorus_7_voices/iterations:3/manual_time 250 ms     0.2 ms            3 x_realtime=1k/s'
echo 'BM_Ours/chorus/iterations:3                ERROR OCCURRED: '"'"'ours failed'"'"
END
chmod +x "$tmp/build-bench/bench/packed_decode_bench" "$tmp/build-bench/bench/effects_bench"
PATH=$tmp/peers:$PATH bash "$tmp/scripts/bench" --compare decode effects >"$tmp/out" 2>"$tmp/err" ||
  fail "compare: $(cat "$tmp/out" "$tmp/err")"
[[ "$(tr '\n' ' ' <"$tmp/ran")" == "decode effects decode effects decode effects " ]] ||
  fail "compare order: $(cat "$tmp/ran")"
# Ratios: decode 9.5, 12.25, 11; reverb (220 - 20) / 100, 50, 80 = 2, 4, 2.5;
# echo (120 - 20) / 50 = 2 every round. A failed pair gives no row.
[[ "$(grep -E '^packed decode vs flac -d ' "$tmp/out" | awk '{ print $6, $7, $8 }')" == "9.50 11.00 12.25" ]] ||
  fail "decode row: $(cat "$tmp/out")"
[[ "$(grep -E '^reverb vs sox ' "$tmp/out" | awk '{ print $4, $5, $6 }')" == "2.00 2.50 4.00" ]] ||
  fail "reverb row: $(cat "$tmp/out")"
[[ "$(grep -E '^echo vs sox ' "$tmp/out" | awk '{ print $4, $5, $6 }')" == "2.00 2.00 2.00" ]] ||
  fail "echo row: $(cat "$tmp/out")"
grep -q chorus "$tmp/out" && fail "a failed pair has a row: $(cat "$tmp/out")"
# Each row ends with the load average of its three runs.
[[ "$(grep -E '^echo vs sox ' "$tmp/out" | awk -F'   ' '{ print $NF }' | grep -oE '[0-9.]+' | wc -l)" == 3 ]] ||
  fail "loads: $(cat "$tmp/out")"
grep -q "on $(nproc) of $(nproc --all) cores" "$tmp/out" || fail "no core count: $(cat "$tmp/out")"

# --compare export: stand-ins for our export, for LMMS and for the timing,
# which gives each run its figures by what it runs: our filter names the
# variant; the LMMS project written for the run says whether it has effects
# (its FX mixer) and how long it is (16 notes a bar).
rm -f "$tmp/ran"
mkdir -p "$tmp/bench/e2e"
cp "$(dirname "$0")/e2e/lmms-song" "$tmp/bench/e2e/lmms-song"
cat >"$tmp/build-bench/bench/bench_song_export" <<END
#!/usr/bin/env bash
for a; do
  case \$a in
    --benchmark_filter=*) filter=\${a#*=} ;;
    --benchmark_out=*) out=\${a#*=} ;;
  esac
done
echo "ours \$filter" >>"$tmp/ran"
echo "{ \"benchmarks\": [ { \"name\": \"BM_ExportSong/x\", \"error_occurred\": false } ] }" >"\$out"
END
cat >"$tmp/peers/lmms" <<END
#!/usr/bin/env bash
echo lmms >>"$tmp/ran"
# The seventh render (the second round's song with effects) writes nothing.
[[ \$(grep -c lmms "$tmp/ran") == 7 ]] && exit 1
while ((\$#)); do [[ \$1 == -o ]] && echo RIFF >"\$2"; shift; done
exit 0
END
cat >"$tmp/peers/time" <<'END'
#!/usr/bin/env bash
"$@" >/dev/null 2>&1
case "$*" in
  *effects:0/bars:105/*) echo "0.2 0.25" ;;
  *effects:0/bars:1/*) echo "0.02 0.05" ;;
  *effects:1/bars:105/*) echo "0.4 0.5" ;;
  *effects:1/bars:1/*) echo "0.04 0.06" ;;
  *render*)
    song="$*"
    song=${song#*render }
    song=${song%% *}
    case "$(grep -c '<fxmixer>' "$song") $(grep -o '<note ' "$song" | wc -l)" in
      "0 1680") echo "12 13" ;;
      "0 16") echo "0.6 0.7" ;;
      "1 1680") echo "50 25" ;;
      "1 16") echo "1.6 1.2" ;;
    esac ;;
esac
END
chmod +x "$tmp/build-bench/bench/bench_song_export" "$tmp/peers/lmms" "$tmp/peers/time"
PATH=$tmp/peers:$PATH KV_BENCH_TIME=$tmp/peers/time bash "$tmp/scripts/bench" --compare export >"$tmp/out" 2>"$tmp/err" ||
  fail "compare export: $(cat "$tmp/out" "$tmp/err")"
round="ours ^BM_ExportSong/effects:0/bars:105/ ours ^BM_ExportSong/effects:0/bars:1/ lmms lmms "
round+="ours ^BM_ExportSong/effects:1/bars:105/ ours ^BM_ExportSong/effects:1/bars:1/ lmms lmms "
[[ "$(tr '\n' ' ' <"$tmp/ran")" == "$round$round$round" ]] || fail "export order: $(cat "$tmp/ran")"
# Plain: 12 / 0.2 CPU, 13 / 0.25 wall, (12 - 0.6) / (0.2 - 0.02) less the
# fixed costs; with effects: 50 / 0.4, 25 / 0.5, (50 - 1.6) / (0.4 - 0.04),
# over two rounds (the second round's LMMS wrote nothing).
row() { grep -E "^$1 {2,}[0-9]" "$tmp/out" | sed "s/^$1 *//" | awk '{ print $1, $2, $3 }'; }
[[ "$(row 'song export vs LMMS, CPU')" == "60.00 60.00 60.00" ]] || fail "plain CPU row: $(cat "$tmp/out")"
[[ "$(row 'song export vs LMMS, wall')" == "52.00 52.00 52.00" ]] || fail "plain wall row: $(cat "$tmp/out")"
[[ "$(row 'song export vs LMMS, CPU less fixed')" == "63.33 63.33 63.33" ]] || fail "plain less fixed: $(cat "$tmp/out")"
[[ "$(row 'song export with effects vs LMMS, CPU')" == "125.00 125.00 125.00" ]] || fail "effects CPU: $(cat "$tmp/out")"
[[ "$(row 'song export with effects vs LMMS, wall')" == "50.00 50.00 50.00" ]] || fail "effects wall: $(cat "$tmp/out")"
[[ "$(row 'song export with effects vs LMMS, CPU less fixed')" == "134.44 134.44 134.44" ]] ||
  fail "effects less fixed: $(cat "$tmp/out")"
[[ "$(grep -E '^song export with effects vs LMMS, CPU {2,}[0-9]' "$tmp/out" | awk -F'   ' '{ print $NF }' | grep -oE '[0-9.]+' | wc -l)" == 2 ]] ||
  fail "a round without LMMS's song counted: $(cat "$tmp/out")"
grep -q "round 2: song export with effects: LMMS rendered nothing" "$tmp/err" || fail "no word of the failed render"
[[ "$(row 'song export with effects: fixed CPU s, LMMS')" == "1.600 1.600 1.600" ]] || fail "fixed costs: $(cat "$tmp/out")"
[[ "$(row 'song export: fixed CPU s, ours')" == "0.020 0.020 0.020" ]] || fail "fixed costs: $(cat "$tmp/out")"

# --compare load: a stand-in that prints the two songs' loads, other figures
# each round; the third round's larger song fails and gives no rows of it.
rm -f "$tmp/ran"
cat >"$tmp/build-bench/bench/bench_loadmix" <<END
#!/usr/bin/env bash
echo load >>"$tmp/ran"
n=\$(grep -c load "$tmp/ran")
small=(0 40.0 50.0 45.0)
large=(0 220 250 0)
echo "BM_LoadMixIntoEmpty/20000/min_time:2.000        \${small[n]} ms         \${small[n]} ms           61 per_clip=2.3us"
if ((n < 3)); then
  echo "BM_LoadMixIntoEmpty/100000/min_time:2.000        \${large[n]} ms          \${large[n]} ms           13 per_clip=2.2us"
else
  echo "BM_LoadMixIntoEmpty/100000/min_time:2.000  ERROR OCCURRED: 'LoadMix failed'"
fi
echo 'BM_LoadMixIntoEmpty/min_time:2.000_BigO      2247.43 N       2247.31 N'
END
chmod +x "$tmp/build-bench/bench/bench_loadmix"
bash "$tmp/scripts/bench" --compare load >"$tmp/out" 2>"$tmp/err" || fail "compare load: $(cat "$tmp/out" "$tmp/err")"
[[ "$(tr '\n' ' ' <"$tmp/ran")" == "load load load " ]] || fail "load order: $(cat "$tmp/ran")"
# 220 / 5 / 40 = 1.10, 250 / 5 / 50 = 1.00.
[[ "$(row '20,000 clips, ms')" == "40.00 45.00 50.00" ]] || fail "small song row: $(cat "$tmp/out")"
[[ "$(row '100,000 clips, ms')" == "220.00 235.00 250.00" ]] || fail "large song row: $(cat "$tmp/out")"
[[ "$(row '100,000 over 20,000, a clip')" == "1.00 1.05 1.10" ]] || fail "linearity row: $(cat "$tmp/out")"

bash "$tmp/scripts/bench" --compare nonsense >"$tmp/out" 2>&1 && fail "an unknown comparison ran"
grep -q "unknown comparison" "$tmp/out" || fail "unknown comparison: $(cat "$tmp/out")"
echo ok
