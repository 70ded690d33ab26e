// The player's audio thread: an AudioWorkletProcessor that owns one engine instance and renders
// the song straight into each render quantum at the context's sample rate. The page talks to it
// through the node's port (dorvak.js): requests carry an id and get one reply; the processor
// also reports the position and the end of the song on its own.
import { Engine, RENDER_BLOCK } from './dorvak-engine.js';

// Positions are reported about this often (in render quanta of 128 frames: ~30 ms at 44.1 kHz).
const POSITION_QUANTA = 10;

class DorvakProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.engine = null;
    this.playing = false;
    this.quanta = 0;
    this.port.onmessage = (event) => this.receive(event.data);
    Engine.create(options.processorOptions.module).then(
      (engine) => {
        this.engine = engine;
        this.port.postMessage({ type: 'ready' });
      },
      (error) => this.port.postMessage({ type: 'failed', error: String(error && error.message ? error.message : error) }),
    );
  }

  receive(message) {
    let reply;
    try {
      reply = this.handle(message);
    } catch (error) {
      // A trap inside the engine leaves the instance in no known state: nothing more plays.
      this.engine = null;
      this.playing = false;
      reply = { error: bytesOf(String(error && error.message ? error.message : error)) };
    }
    if (message.id !== undefined) this.port.postMessage({ type: 'reply', id: message.id, ...reply });
  }

  handle(message) {
    const engine = this.engine;
    if (!engine) return { error: bytesOf('the engine is not running') };
    switch (message.type) {
      case 'load': {
        this.playing = false;
        const error = engine.load(message.data, sampleRate);
        return error ? { error } : { information: engine.information() };
      }
      case 'play':
        this.playing = engine.start(Math.round((message.seconds || 0) * sampleRate));
        if (!this.playing) return { error: engine.lastError() };
        this.report();
        return {};
      case 'stop':
        this.playing = false;
        engine.stop();
        this.report();
        return {};
      case 'fadeOut':
        engine.fadeOut(message.milliseconds);
        return {};
      case 'loop':
        engine.setLoop(message.loop);
        return {};
      case 'volume':
        engine.setVolume(message.volume);
        return {};
      default:
        return { error: bytesOf(`unknown request ${message.type}`) };
    }
  }

  report(ended = false) {
    const frame = this.engine && this.playing ? this.engine.position() : 0;
    this.port.postMessage({ type: 'position', seconds: frame / sampleRate, playing: this.playing, ended });
  }

  process(inputs, outputs) {
    const output = outputs[0];
    if (!this.playing || !this.engine || output.length === 0) return true;
    const frames = output[0].length;
    let ended = false;
    try {
      for (let at = 0; at < frames; at += RENDER_BLOCK) {
        const count = Math.min(RENDER_BLOCK, frames - at);
        const { done, samples } = this.engine.render(count);
        const left = output[0];
        const right = output.length > 1 ? output[1] : null;
        for (let i = 0; i < count; i++) {
          left[at + i] = samples[2 * i] / 32768;
          if (right) right[at + i] = samples[2 * i + 1] / 32768;
        }
        if (done < count) ended = true;
      }
    } catch (error) {
      this.engine = null;
      ended = true;
    }
    if (ended) {
      this.playing = false;
      if (this.engine) this.engine.stop();
      this.report(true);
    } else if (++this.quanta >= POSITION_QUANTA) {
      this.quanta = 0;
      this.report();
    }
    return true;
  }
}

function bytesOf(text) {
  return Uint8Array.from(text, (c) => c.charCodeAt(0));
}

registerProcessor('dorvak-player', DorvakProcessor);
