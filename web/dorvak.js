// dorvak in the browser: load a .dvtune or .dvarp song from bytes and play it through an
// AudioWorklet, or render it to samples on the page. The engine is dorvak.wasm beside this file;
// every song gets an instance of its own. See dorvak.d.ts for the contract of each call.
import { Engine, RENDER_BLOCK } from './dorvak-engine.js';

const decoder = new TextDecoder();

// A song that could not be read or played; the message is the engine's own ("read event." for a
// damaged file, say).
export class DorvakError extends Error {
  constructor(message) {
    super(message);
    this.name = 'DorvakError';
  }
}

function failure(bytes) {
  return new DorvakError(decoder.decode(bytes));
}

let defaultModule = null;

async function compile(source) {
  if (source instanceof WebAssembly.Module) return source;
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) return WebAssembly.compile(source);
  const url = source ?? new URL('./dorvak.wasm', import.meta.url);
  const response = await fetch(url);
  if (!response.ok) throw new DorvakError(`cannot fetch ${url} (${response.status})`);
  return WebAssembly.compile(await response.arrayBuffer());
}

// The compiled engine: from options.wasm when given, else dorvak.wasm beside this module
// (fetched and compiled once per page).
export function compileEngine(source) {
  if (source !== undefined) return compile(source);
  if (!defaultModule) {
    defaultModule = compile();
    // A failed fetch is tried again by the next call.
    defaultModule.catch(() => {
      defaultModule = null;
    });
  }
  return defaultModule;
}

function bytesOf(data) {
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  throw new TypeError('dorvak: a song is given as an ArrayBuffer or a typed array');
}

function informationOf(raw, sampleRate) {
  return {
    name: decoder.decode(raw.name),
    comment: decoder.decode(raw.comment),
    beatsPerMeasure: raw.beatNum,
    tempo: raw.tempo,
    clocksPerBeat: raw.beatClock,
    measures: raw.measures,
    sampleRate,
    frames: raw.length,
    duration: raw.length / sampleRate,
  };
}

// A song on the page, rendered on demand: renderToBuffer gives the next frames.
export class Tune {
  constructor(engine, information) {
    this._engine = engine;
    this._loop = false;
    this._volume = 1;
    Object.assign(this, information);
  }

  get loop() {
    return this._loop;
  }

  set loop(on) {
    this._loop = Boolean(on);
    this._engine.setLoop(this._loop);
  }

  get volume() {
    return this._volume;
  }

  set volume(value) {
    this._volume = Math.min(1, Math.max(0, Number(value) || 0));
    this._engine.setVolume(this._volume);
  }

  // The frame the next render starts at.
  get position() {
    return this._engine.position();
  }

  // Starts again from `frame` (0: the start of the song).
  rewind(frame = 0) {
    if (!this._engine.start(frame)) throw failure(this._engine.lastError());
  }

  fadeOut(milliseconds) {
    this._engine.fadeOut(milliseconds);
  }

  // The next `frames` frames, 16-bit stereo interleaved; silent after the end of a song that does
  // not loop or after a finished fade-out.
  renderToBuffer(frames) {
    const count = Math.max(0, Math.floor(frames));
    const out = new Int16Array(count * 2);
    for (let at = 0; at < count; at += RENDER_BLOCK) {
      const { samples } = this._engine.render(Math.min(RENDER_BLOCK, count - at));
      out.set(samples, at * 2);
    }
    return out;
  }
}

export async function loadTune(data, options = {}) {
  const sampleRate = options.sampleRate ?? 44100;
  const bytes = bytesOf(data);
  const engine = await Engine.create(await compileEngine(options.wasm));
  const error = engine.load(bytes, sampleRate);
  if (error) throw failure(error);
  const tune = new Tune(engine, informationOf(engine.information(), sampleRate));
  tune.rewind(0);
  return tune;
}

const workletsAdded = new WeakMap();

function addWorklet(context, url) {
  let added = workletsAdded.get(context);
  if (!added) {
    added = context.audioWorklet.addModule(url ?? new URL('./dorvak-worklet.js', import.meta.url));
    workletsAdded.set(context, added);
  }
  return added;
}

// Playback in an AudioWorklet: the song renders on the audio thread at the context's rate.
export class Player extends EventTarget {
  constructor(context, node) {
    super();
    this.context = context;
    this.node = node;
    this.tune = null;
    this._loop = true;
    this._volume = 1;
    this._position = 0;
    this._playing = false;
    this._requests = new Map();
    this._nextId = 1;
    this.ready = new Promise((resolve, reject) => {
      this._ready = { resolve, reject };
    });
    node.port.onmessage = (event) => this._receive(event.data);
    node.onprocessorerror = () => this._fail('the audio worklet stopped');
  }

  _receive(message) {
    switch (message.type) {
      case 'ready':
        this._ready.resolve();
        break;
      case 'failed':
        this._ready.reject(new DorvakError(message.error));
        break;
      case 'reply': {
        const pending = this._requests.get(message.id);
        this._requests.delete(message.id);
        if (!pending) break;
        if (message.error) pending.reject(failure(message.error));
        else pending.resolve(message);
        break;
      }
      case 'position':
        this._position = message.seconds;
        this._playing = message.playing;
        this.dispatchEvent(new Event('position'));
        if (message.ended) this.dispatchEvent(new Event('ended'));
        break;
    }
  }

  _fail(text) {
    const error = new DorvakError(text);
    this._ready.reject(error);
    for (const pending of this._requests.values()) pending.reject(error);
    this._requests.clear();
    this._playing = false;
  }

  _request(type, fields = {}, transfer = []) {
    return new Promise((resolve, reject) => {
      const id = this._nextId++;
      this._requests.set(id, { resolve, reject });
      this.node.port.postMessage({ type, id, ...fields }, transfer);
    });
  }

  // Loads a song (a copy of the bytes goes to the audio thread); stops what was playing.
  async load(data) {
    const copy = bytesOf(data).slice();
    this._playing = false;
    this._position = 0;
    this.tune = null;
    const reply = await this._request('load', { data: copy }, [copy.buffer]);
    this.tune = informationOf(reply.information, this.context.sampleRate);
    return this.tune;
  }

  // Plays the loaded song from `seconds` (0: the start). Resumes the context, which browsers keep
  // suspended until the user has interacted with the page (an offline context runs when its
  // rendering starts).
  async play(seconds = 0) {
    const offline = typeof OfflineAudioContext !== 'undefined' && this.context instanceof OfflineAudioContext;
    if (this.context.state === 'suspended' && !offline) await this.context.resume();
    await this._request('play', { seconds });
    this._playing = true;
  }

  stop() {
    this._playing = false;
    this._position = 0;
    return this._request('stop').then(() => undefined);
  }

  // Fades out over `milliseconds`; playback stops (an 'ended' event) when the fade is done.
  fadeOut(milliseconds = 500) {
    return this._request('fadeOut', { milliseconds }).then(() => undefined);
  }

  get loop() {
    return this._loop;
  }

  set loop(on) {
    this._loop = Boolean(on);
    this._request('loop', { loop: this._loop }).catch(() => {});
  }

  get volume() {
    return this._volume;
  }

  set volume(value) {
    this._volume = Math.min(1, Math.max(0, Number(value) || 0));
    this._request('volume', { volume: this._volume }).catch(() => {});
  }

  get playing() {
    return this._playing;
  }

  // Seconds into the song, as last reported by the audio thread (about every 30 ms).
  get position() {
    return this._position;
  }

  // Seconds of one pass of the loaded song; 0 with none loaded.
  get length() {
    return this.tune ? this.tune.duration : 0;
  }

  connect(destination) {
    return this.node.connect(destination);
  }

  disconnect() {
    this.node.disconnect();
  }
}

export async function createPlayer(context, options = {}) {
  const [module] = await Promise.all([compileEngine(options.wasm), addWorklet(context, options.workletUrl)]);
  const node = new AudioWorkletNode(context, 'dorvak-player', {
    numberOfInputs: 0,
    numberOfOutputs: 1,
    outputChannelCount: [2],
    processorOptions: { module },
  });
  const player = new Player(context, node);
  await player.ready;
  player.loop = true;
  const destination = options.destination === undefined ? context.destination : options.destination;
  if (destination) node.connect(destination);
  return player;
}
