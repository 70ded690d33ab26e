// The web build in a real browser: headless Chromium, driven over the DevTools protocol, loads the
// package from a local server and renders, plays and refuses songs as a page would. The native
// build's dvtool and demo songs are the reference.
//
// Environment: DORVAK_WEB (the built package, default build-web), DORVAK_BUILD (the native build,
// default build), CHROMIUM (default /usr/bin/chromium).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const ROOT = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const WEB = resolve(ROOT, process.env.DORVAK_WEB ?? 'build-web');
const BUILD = resolve(ROOT, process.env.DORVAK_BUILD ?? 'build');
const DVTOOL = join(BUILD, 'tools/dvtool/dvtool');
const DEMO = join(BUILD, 'share/dorvak');
const WAIT_MS = 15000;

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

let server;
let base;
let browser;
let page;
let work;

// Serves the package at / and the test's own files (songs, references) at /work/.
function serve(request, response) {
  const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const [root, rest] = path.startsWith('/work/') ? [work, path.slice(6)] : [WEB, path.slice(1)];
  const file = normalize(join(root, rest));
  if (!file.startsWith(root) || !existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
  response.end(readFileSync(file));
}

before(async () => {
  for (const needed of [join(WEB, 'dorvak.wasm'), DVTOOL, join(DEMO, 'demo.dvtune')]) {
    assert.ok(existsSync(needed), `${needed} is missing: run make web and make build first`);
  }
  work = mkdtempSync(join(tmpdir(), 'dorvak-web-'));
  server = createServer(serve);
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    ignoreDefaultArgs: true,
    pipe: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      `--user-data-dir=${join(work, 'profile')}`,
      // Lets a test make a running AudioContext without a click; the page's own test still clicks.
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
  page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
});

after(async () => {
  await browser?.close();
  server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function openPlayerPage() {
  await page.goto(`${base}/player.html`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.dorvakPage !== undefined, { timeout: WAIT_MS });
}

describe('renderToBuffer', () => {
  // The demo as a tune and as a project: every 16-bit sample as dvtool render writes it.
  for (const song of ['demo.dvtune', 'demo.dvarp']) {
    test(`${song} at 44.1 kHz equals dvtool render, sample for sample`, async () => {
      writeFileSync(join(work, song), readFileSync(join(DEMO, song)));
      const wav = join(work, `${song}.wav`);
      execFileSync(DVTOOL, ['render', join(DEMO, song), wav, '--quiet']);
      await openPlayerPage();
      const result = await page.evaluate(
        async (songUrl, wavUrl) => {
          const { loadTune } = await import('/dorvak.js');
          const [songBytes, wavBytes] = await Promise.all(
            [songUrl, wavUrl].map((url) => fetch(url).then((r) => r.arrayBuffer())),
          );
          const tune = await loadTune(songBytes, { sampleRate: 44100 });
          const rendered = tune.renderToBuffer(tune.frames);
          const after = tune.renderToBuffer(4096);
          // The reference's samples: the data chunk follows the header's text chunks.
          const bytes = new Uint8Array(wavBytes);
          let at = 12;
          while (String.fromCharCode(...bytes.subarray(at, at + 4)) !== 'data') {
            at += 8 + new DataView(wavBytes).getUint32(at + 4, true);
          }
          const size = new DataView(wavBytes).getUint32(at + 4, true);
          const reference = new Int16Array(wavBytes.slice(at + 8, at + 8 + size));
          let differing = 0;
          let largest = 0;
          for (let i = 0; i < Math.min(reference.length, rendered.length); i++) {
            const step = Math.abs(reference[i] - rendered[i]);
            if (step) differing++;
            largest = Math.max(largest, step);
          }
          let sounding = 0;
          for (const s of rendered) if (s !== 0) sounding++;
          return {
            frames: tune.frames,
            referenceFrames: reference.length / 2,
            differing,
            largest,
            sounding,
            silentAfterEnd: after.every((s) => s === 0),
          };
        },
        `/work/${song}`,
        `/work/${song}.wav`,
      );
      assert.equal(result.frames, result.referenceFrames);
      assert.ok(result.sounding > result.frames, 'the render is mostly sound');
      assert.deepEqual({ differing: result.differing, largest: result.largest }, { differing: 0, largest: 0 });
      assert.ok(result.silentAfterEnd, 'a song that does not loop is silent after its end');
    });
  }

  test('a looping tune goes on past its end; a fade-out ends it in silence', async () => {
    await openPlayerPage();
    writeFileSync(join(work, 'demo.dvtune'), readFileSync(join(DEMO, 'demo.dvtune')));
    const result = await page.evaluate(async () => {
      const { loadTune } = await import('/dorvak.js');
      const bytes = await fetch('/work/demo.dvtune').then((r) => r.arrayBuffer());
      const tune = await loadTune(bytes, { sampleRate: 22050 });
      tune.loop = true;
      tune.renderToBuffer(tune.frames);
      const looped = tune.renderToBuffer(22050);
      const positionAfterLoop = tune.position;
      tune.fadeOut(100);
      const fading = tune.renderToBuffer(22050);
      const tail = fading.subarray(2 * 2205 + 512);
      return {
        frames: tune.frames,
        loopedSounds: looped.some((s) => s !== 0),
        positionAfterLoop,
        fadeStartsLoud: fading.subarray(0, 200).some((s) => s !== 0),
        silentAfterFade: tail.every((s) => s === 0),
      };
    });
    assert.ok(result.loopedSounds);
    assert.ok(result.positionAfterLoop < result.frames, 'the position jumped back into the song');
    assert.ok(result.fadeStartsLoud);
    assert.ok(result.silentAfterFade);
  });
});

describe('the worklet', () => {
  test("renders at its context's rate, from a position and at a volume, exactly what renderToBuffer renders", async () => {
    writeFileSync(join(work, 'demo.dvtune'), readFileSync(join(DEMO, 'demo.dvtune')));
    await openPlayerPage();
    const result = await page.evaluate(async () => {
      const { loadTune, createPlayer } = await import('/dorvak.js');
      const bytes = await fetch('/work/demo.dvtune').then((r) => r.arrayBuffer());
      const rate = 22050;
      const frames = rate * 2;
      const context = new OfflineAudioContext(2, frames, rate);
      const player = await createPlayer(context);
      const information = await player.load(bytes);
      player.volume = 0.5;
      await player.play(1);
      const rendered = await context.startRendering();
      const tune = await loadTune(bytes, { sampleRate: rate });
      tune.volume = 0.5;
      tune.rewind(rate);
      const expected = tune.renderToBuffer(frames);
      let differing = 0;
      let sounding = 0;
      for (let c = 0; c < 2; c++) {
        const channel = rendered.getChannelData(c);
        for (let i = 0; i < frames; i++) {
          if (channel[i] !== expected[2 * i + c] / 32768) differing++;
          if (channel[i] !== 0) sounding++;
        }
      }
      return { rate: information.sampleRate, differing, sounding, frames };
    });
    assert.equal(result.rate, 22050);
    assert.ok(result.sounding > result.frames);
    assert.equal(result.differing, 0);
  });
});

describe('the player page', () => {
  test('plays the demo after a click on Play, shows its name, comment and progress', async () => {
    await openPlayerPage();
    const info = execFileSync(DVTOOL, ['info', join(DEMO, 'demo.dvtune')], { encoding: 'utf8' });
    const name = /^name: (.*)$/m.exec(info)[1];
    const comment = /^comment: (.*)$/m.exec(info)[1];
    const input = await page.$('#file');
    await input.uploadFile(join(DEMO, 'demo.dvtune'));
    await page.waitForFunction((n) => document.getElementById('name').textContent === n, { timeout: WAIT_MS }, name);
    assert.equal(await page.$eval('#comment', (e) => e.textContent), comment);
    assert.equal(await page.$eval('#play', (e) => e.disabled), false);

    await page.click('#play');
    // The worklet's output as the page's AnalyserNode sees it: loud enough to hear.
    await page.waitForFunction(
      () => {
        const analyser = window.dorvakPage.analyser;
        if (!analyser) return false;
        const samples = new Float32Array(analyser.fftSize);
        analyser.getFloatTimeDomainData(samples);
        return samples.some((s) => Math.abs(s) > 0.02);
      },
      { timeout: WAIT_MS, polling: 50 },
    );
    const state = await page.evaluate(() => ({
      contextState: window.dorvakPage.player.context.state,
      playing: window.dorvakPage.player.playing,
      button: document.getElementById('play').textContent,
    }));
    assert.deepEqual(state, { contextState: 'running', playing: true, button: 'Stop' });
    await page.waitForFunction(() => parseFloat(document.getElementById('bar').style.width) > 0, {
      timeout: WAIT_MS,
    });

    // Stop fades out; the player reports the end and the button offers Play again.
    await page.click('#play');
    await page.waitForFunction(() => document.getElementById('play').textContent === 'Play', { timeout: WAIT_MS });
    assert.equal(await page.evaluate(() => window.dorvakPage.player.playing), false);
  });
});

describe('damaged files', () => {
  // Each is refused by the page's reader and by the worklet's with the reader's own message.
  const demo = () => readFileSync(join(DEMO, 'demo.dvtune'));
  const cases = [
    { name: 'cut.dvtune', bytes: () => demo().subarray(0, 3000), dvtool: true },
    {
      name: 'chunk.dvtune',
      bytes: () => Buffer.concat([demo().subarray(0, 16), Buffer.from('abcdefgh'), demo().subarray(24)]),
      message: 'unknown[abcdefgh]',
      dvtool: true,
    },
    { name: 'version.dvtune', bytes: () => Buffer.from('DVTUNE--19990101 and then nothing'), message: 'unknown version.' },
    { name: 'empty.dvtune', bytes: () => Buffer.alloc(0), message: 'read.' },
  ];

  test('reject with the reader message, on the page and in the worklet', async () => {
    for (const c of cases) writeFileSync(join(work, c.name), c.bytes());
    await openPlayerPage();
    const results = await page.evaluate(async (names) => {
      const { loadTune, createPlayer, DorvakError } = await import('/dorvak.js');
      const context = new AudioContext();
      const player = await createPlayer(context, { destination: null });
      const outcome = async (promise) => {
        try {
          await promise;
          return 'loaded';
        } catch (error) {
          return error instanceof DorvakError ? error.message : `not a DorvakError: ${error}`;
        }
      };
      const out = {};
      for (const name of names) {
        const bytes = await fetch(`/work/${name}`).then((r) => r.arrayBuffer());
        out[name] = { page: await outcome(loadTune(bytes)), worklet: await outcome(player.load(bytes)) };
      }
      // A failed load leaves the player without a song: play is refused, not silent.
      out.playAfterFailure = await outcome(player.play());
      // And a good song still loads after them.
      const good = await fetch('/work/demo.dvtune').then((r) => r.arrayBuffer());
      out.goodAfter = (await player.load(good)).name;
      await context.close();
      return out;
    }, cases.map((c) => c.name));

    for (const c of cases) {
      const got = results[c.name];
      assert.equal(got.worklet, got.page, `${c.name}: the worklet says what the page says`);
      assert.notEqual(got.page, 'loaded', `${c.name} is refused`);
      if (c.message) assert.equal(got.page, c.message, c.name);
      if (c.dvtool) {
        const run = spawnSync(DVTOOL, ['info', join(work, c.name)], { encoding: 'utf8' });
        assert.equal(run.status, 1);
        assert.ok(run.stderr.trim().endsWith(`': ${got.page}`), `${c.name}: dvtool says ${run.stderr}`);
      }
    }
    assert.equal(results.playAfterFailure, 'no tune');
    assert.ok(results.goodAfter.length > 0);
  });
});
