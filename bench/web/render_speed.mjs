// How many times faster than real time the WebAssembly engine renders the demo song (44100 Hz,
// 16-bit stereo, one core), against the native engine's BM_DemoSong of bench_sampler on the same
// song. Both are measured in CPU time, so that other work on the machine counts for neither; the
// WebAssembly figure is taken after a warm-up, once the optimising compiler has the module.
//
//   node bench/web/render_speed.mjs build-web/dorvak.wasm build
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [wasmPath, buildDir] = process.argv.slice(2).map((p) => resolve(p));
if (!wasmPath || !buildDir) {
  console.error('usage: render_speed.mjs DORVAK_WASM NATIVE_BUILD_DIR');
  process.exit(2);
}
const { Engine, RENDER_BLOCK } = await import(pathToFileURL(join(wasmPath, '../dorvak-engine.js')).href);

const RATE = 44100;
const WARM_UP = 3;
const PASSES = 10;

const engine = await Engine.create(new WebAssembly.Module(readFileSync(wasmPath)));
const error = engine.load(readFileSync(join(buildDir, 'share/dorvak/demo.dvarp')), RATE);
if (error) throw new Error(new TextDecoder().decode(error));
const { length } = engine.information();

let cpu = 0;
for (let pass = 0; pass < WARM_UP + PASSES; pass++) {
  engine.start(0);
  const start = process.cpuUsage();
  for (let at = 0; at < length; at += RENDER_BLOCK) engine.render(Math.min(RENDER_BLOCK, length - at));
  const used = process.cpuUsage(start);
  if (pass >= WARM_UP) cpu += (used.user + used.system) / 1e6;
}
const wasm = (PASSES * length) / RATE / cpu;

const report = JSON.parse(
  execFileSync(join(buildDir, 'bench/bench_sampler'), [
    '--benchmark_filter=BM_DemoSong$',
    '--benchmark_repetitions=5',
    '--benchmark_report_aggregates_only=true',
    '--benchmark_format=json',
  ], { encoding: 'utf8' }),
);
const native = report.benchmarks.find((b) => b.aggregate_name === 'median').x_realtime;

console.log(`demo song, ${(length / RATE).toFixed(1)} s at ${RATE} Hz, 16-bit stereo`);
console.log(`  WebAssembly  x_realtime ${wasm.toFixed(0)}  (${((cpu / PASSES) * 1000).toFixed(1)} ms CPU per pass)`);
console.log(`  native       x_realtime ${native.toFixed(0)}`);
console.log(`  WebAssembly / native = ${(wasm / native).toFixed(2)}`);
