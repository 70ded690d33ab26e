// dorvak in the browser: .dvtune and .dvarp songs played through an AudioWorklet or rendered to
// samples. Every song is rendered exactly as `dvtool render` renders it at the same rate.

/** A song that could not be read or played. The message is the engine's own: for a damaged file,
 *  the reader's message ("read event.", "unknown version.", ...). */
export class DorvakError extends Error {
  name: 'DorvakError';
}

/** What a loaded song tells about itself. */
export interface TuneInformation {
  /** The song's name and comment ("" when it has none). */
  name: string;
  comment: string;
  beatsPerMeasure: number;
  /** Beats per minute. */
  tempo: number;
  clocksPerBeat: number;
  measures: number;
  /** The rate the song renders at. */
  sampleRate: number;
  /** Frames from the start to the play end: one pass of the song, as `dvtool render` writes it. */
  frames: number;
  /** The same in seconds. */
  duration: number;
}

/** Where the engine comes from: a URL of dorvak.wasm, its bytes, or a compiled module. By default
 *  dorvak.wasm beside dorvak.js, fetched once per page. */
export type EngineSource = string | URL | ArrayBuffer | ArrayBufferView | WebAssembly.Module;

/** Compiles (or returns the already compiled) engine; rejects when it cannot be fetched. */
export function compileEngine(source?: EngineSource): Promise<WebAssembly.Module>;

export interface LoadTuneOptions {
  /** Frames per second to render at (default 44100). */
  sampleRate?: number;
  wasm?: EngineSource;
}

/** A song on the page, rendered on demand. Loop is off and volume 1 to start with. */
export class Tune implements TuneInformation {
  readonly name: string;
  readonly comment: string;
  readonly beatsPerMeasure: number;
  readonly tempo: number;
  readonly clocksPerBeat: number;
  readonly measures: number;
  readonly sampleRate: number;
  readonly frames: number;
  readonly duration: number;
  /** At the end, jump back to the song's repeat measure (true) or fall silent (false). */
  loop: boolean;
  /** 0 to 1 (clamped), applied inside the engine to frames rendered from now on. */
  volume: number;
  /** The frame the next render starts at. */
  readonly position: number;
  /** Starts again from `frame` (default 0, the start); loop and volume are kept. */
  rewind(frame?: number): void;
  /** Fades out over `milliseconds`; what follows the fade is silence. */
  fadeOut(milliseconds: number): void;
  /** The next `frames` frames as 16-bit stereo, left and right interleaved (divide by 32768 for
   *  floats). Frames after the end of a song that does not loop, or after a finished fade-out,
   *  are 0. */
  renderToBuffer(frames: number): Int16Array;
}

/** Reads a project or tune from its bytes. Rejects with a DorvakError carrying the reader's
 *  message when the bytes are not a song it can read. */
export function loadTune(data: ArrayBuffer | ArrayBufferView, options?: LoadTuneOptions): Promise<Tune>;

export interface PlayerOptions {
  wasm?: EngineSource;
  /** Where dorvak-worklet.js is (default: beside dorvak.js). */
  workletUrl?: string | URL;
  /** Where the player's node is connected (default the context's destination; null: nowhere). */
  destination?: AudioNode | null;
}

/** Playback on the audio thread at the context's sample rate. Events: 'position' (about every
 *  30 ms while playing, and on start and stop) and 'ended' (a song that does not loop reached its
 *  end, or a fade-out finished). */
export class Player extends EventTarget {
  readonly context: BaseAudioContext;
  /** The AudioWorkletNode the song sounds from: stereo, no inputs. */
  readonly node: AudioWorkletNode;
  /** The loaded song, or null. */
  readonly tune: TuneInformation | null;
  /** Loads a song and stops what was playing. Rejects with the reader's message for a damaged
   *  file; the player then has no song. */
  load(data: ArrayBuffer | ArrayBufferView): Promise<TuneInformation>;
  /** Plays from `seconds` (default 0), resuming a suspended context first (call it from a click:
   *  browsers start audio only after a gesture). Rejects when no song is loaded. */
  play(seconds?: number): Promise<void>;
  stop(): Promise<void>;
  /** Fades out over `milliseconds` (default 500), then stops. */
  fadeOut(milliseconds?: number): Promise<void>;
  /** On (the default): at the end, jump back to the song's repeat measure. */
  loop: boolean;
  /** 0 to 1 (clamped; default 1). */
  volume: number;
  readonly playing: boolean;
  /** Seconds into the song, as last reported by the audio thread. */
  readonly position: number;
  /** Seconds of one pass of the loaded song (0 with none). */
  readonly length: number;
  connect(destination: AudioNode): AudioNode;
  disconnect(): void;
}

/** Adds the worklet to the context (once per context) and makes a player on it. */
export function createPlayer(context: BaseAudioContext, options?: PlayerOptions): Promise<Player>;
