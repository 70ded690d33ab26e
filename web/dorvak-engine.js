// One instance of the engine's WebAssembly module: one song, rendered on demand. Used on the page
// (offline rendering) and inside the audio worklet (playback), so it relies on nothing but
// WebAssembly itself: no fetch, no TextDecoder, no DOM. Texts come back as UTF-8 bytes for the
// caller to decode.

const FRAME_CHANNELS = 2;
// Frames rendered per call into the instance's own buffer.
export const RENDER_BLOCK = 4096;

// The few system calls the engine's C library links. Nothing here reads or writes files: songs
// arrive as bytes and the engine's log stays closed, so every file call fails as on a system
// without files.
function systemImports(memory) {
  const EBADF = 8;
  const ENOSYS = 52;
  const view = () => new DataView(memory().buffer);
  return {
    env: {
      emscripten_notify_memory_growth() {},
      __syscall_unlink: () => -ENOSYS,
      __syscall_rmdir: () => -ENOSYS,
      __syscall_rename: () => -ENOSYS,
      __syscall_stat64: () => -ENOSYS,
    },
    wasi_snapshot_preview1: {
      clock_time_get(id, precision, out) {
        view().setBigUint64(out, BigInt(Math.round(Date.now() * 1e6)), true);
        return 0;
      },
      environ_sizes_get(count, size) {
        view().setUint32(count, 0, true);
        view().setUint32(size, 0, true);
        return 0;
      },
      environ_get: () => 0,
      fd_write: () => EBADF,
      fd_read: () => EBADF,
      fd_close: () => EBADF,
      fd_seek: () => EBADF,
      proc_exit(code) {
        throw new Error(`dorvak: the engine stopped (${code})`);
      },
    },
  };
}

// The table above, completed for whatever else the module names: other system calls fail as
// unsupported, so that a C library linking one more of them still loads.
function importsFor(module, memory) {
  const known = systemImports(memory);
  const imports = { env: {}, wasi_snapshot_preview1: {} };
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') continue;
    imports[from] ??= {};
    const given = known[from]?.[name];
    if (given) imports[from][name] = given;
    else if (from === 'wasi_snapshot_preview1') imports[from][name] = () => 52;
    else if (name.startsWith('__syscall_')) imports[from][name] = () => -52;
    else {
      imports[from][name] = () => {
        throw new Error(`dorvak: the engine called ${from}.${name}, which the page does not provide`);
      };
    }
  }
  return imports;
}

export class Engine {
  // `module` is the compiled WebAssembly.Module of dorvak.wasm.
  static async create(module) {
    let memory = null;
    const instance = await WebAssembly.instantiate(module, importsFor(module, () => memory));
    memory = instance.exports.memory;
    instance.exports._initialize();
    return new Engine(instance);
  }

  constructor(instance) {
    this.exports = instance.exports;
    this.block = this.exports.malloc(RENDER_BLOCK * FRAME_CHANNELS * 2);
    this.scratch = this.exports.malloc(16);
    if (!this.block || !this.scratch) throw new Error('out of memory');
  }

  get memory() {
    return this.exports.memory.buffer;
  }

  // The bytes of the C string at `pointer`.
  bytes(pointer) {
    const heap = new Uint8Array(this.memory);
    let end = pointer;
    while (heap[end] !== 0) end++;
    return heap.slice(pointer, end);
  }

  // Loads a project or tune at `sampleRate`. Returns null, or the reader's message as bytes.
  load(data, sampleRate) {
    const source = new Uint8Array(data);
    const pointer = this.exports.malloc(Math.max(source.length, 1));
    if (!pointer) return new Uint8Array([...'out of memory'].map((c) => c.charCodeAt(0)));
    new Uint8Array(this.memory, pointer, source.length).set(source);
    const ok = this.exports.WebTune_Load(pointer, source.length, sampleRate);
    this.exports.free(pointer);
    return ok ? null : this.bytes(this.exports.WebTune_LastError());
  }

  lastError() {
    return this.bytes(this.exports.WebTune_LastError());
  }

  // Name and comment (UTF-8 bytes), timing and length in frames of the loaded song.
  information() {
    const s = this.scratch;
    this.exports.WebTune_GetInformation(s, s + 4, s + 8, s + 12);
    const view = new DataView(this.memory);
    return {
      name: this.bytes(this.exports.WebTune_GetName()),
      comment: this.bytes(this.exports.WebTune_GetComment()),
      beatNum: view.getInt32(s, true),
      tempo: view.getFloat32(s + 4, true),
      beatClock: view.getInt32(s + 8, true),
      measures: view.getInt32(s + 12, true),
      length: this.exports.WebTune_GetLength(),
    };
  }

  start(frame) {
    return this.exports.WebTune_Start(frame | 0) !== 0;
  }

  stop() {
    this.exports.WebTune_Stop();
  }

  // Renders up to RENDER_BLOCK frames; returns the frames rendered before the song ended and a
  // view of the interleaved samples, valid until the next call.
  render(frames) {
    const done = this.exports.WebTune_Render(this.block, frames);
    return { done, samples: new Int16Array(this.memory, this.block, frames * FRAME_CHANNELS) };
  }

  position() {
    return this.exports.WebTune_GetPosition();
  }

  setLoop(loop) {
    this.exports.WebTune_SetLoop(loop ? 1 : 0);
  }

  setVolume(volume) {
    this.exports.WebTune_SetVolume(volume);
  }

  fadeOut(milliseconds) {
    this.exports.WebTune_Fadeout(Math.max(0, milliseconds | 0));
  }
}
