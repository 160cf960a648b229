// The keyboard as a PC keyboard sends it: scan-code set 1, the make code on a
// press (and on each repeat), make | 0x80 on a release, 0xE0 first for the
// grey keys of the enhanced keyboard. Keys are named by KeyboardEvent.code,
// the key's place on the board whatever its layout.

const plain = {
  Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06,
  Digit6: 0x07, Digit7: 0x08, Digit8: 0x09, Digit9: 0x0a, Digit0: 0x0b, Minus: 0x0c,
  Equal: 0x0d, Backspace: 0x0e, Tab: 0x0f, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13,
  KeyT: 0x14, KeyY: 0x15, KeyU: 0x16, KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1a,
  BracketRight: 0x1b, Enter: 0x1c, ControlLeft: 0x1d, KeyA: 0x1e, KeyS: 0x1f, KeyD: 0x20,
  KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27,
  Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2a, Backslash: 0x2b, KeyZ: 0x2c, KeyX: 0x2d,
  KeyC: 0x2e, KeyV: 0x2f, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34,
  Slash: 0x35, ShiftRight: 0x36, NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39,
  CapsLock: 0x3a, F1: 0x3b, F2: 0x3c, F3: 0x3d, F4: 0x3e, F5: 0x3f, F6: 0x40, F7: 0x41,
  F8: 0x42, F9: 0x43, F10: 0x44, NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47,
  Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4a, Numpad4: 0x4b, Numpad5: 0x4c,
  Numpad6: 0x4d, NumpadAdd: 0x4e, Numpad1: 0x4f, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52,
  NumpadDecimal: 0x53, IntlBackslash: 0x56, F11: 0x57, F12: 0x58,
};

const grey = {
  NumpadEnter: 0x1c, ControlRight: 0x1d, NumpadDivide: 0x35, AltRight: 0x38, Home: 0x47,
  ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4b, ArrowRight: 0x4d, End: 0x4f, ArrowDown: 0x50,
  PageDown: 0x51, Insert: 0x52, Delete: 0x53, MetaLeft: 0x5b, MetaRight: 0x5c,
  ContextMenu: 0x5d,
};

// The bytes for a key event; none for keys a PC keyboard does not have.
export function setOneBytes(code, pressed) {
  const release = pressed ? 0 : 0x80;
  if (Object.hasOwn(plain, code)) return [plain[code] | release];
  if (Object.hasOwn(grey, code)) return [0xe0, grey[code] | release];
  return [];
}

// F11 and Alt+Enter belong to the page (fullscreen), not to the show.
export function isPageKey(event) {
  return event.code === 'F11' || (event.code === 'Enter' && event.altKey);
}

// Key events waiting for the show, which reads the keyboard once a frame. A
// key released in the same frame as it was pressed keeps its release (and all
// after it) for the next frame, so that the show sees every press.
export class KeyQueue {
  #events = [];
  #bytes = [];
  #pressedThisFrame = new Set();
  #pageKeysDown = new Set();

  // Returns true when the event belongs to the page (fullscreen) rather than the show.
  push(event) {
    const pressed = event.type === 'keydown';
    if (pressed && !event.repeat && isPageKey(event)) {
      this.#pageKeysDown.add(event.code);
      return true;
    }
    if (this.#pageKeysDown.has(event.code)) {
      // Its press never reached the show, so neither do its repeats or release.
      if (!pressed) this.#pageKeysDown.delete(event.code);
      return true;
    }
    this.#events.push({ code: event.code, pressed });
    return false;
  }

  // Starts a frame: the bytes due now, in order.
  takeFrame() {
    this.#pressedThisFrame.clear();
    const bytes = [];
    while (this.#events.length > 0) {
      const e = this.#events[0];
      if (!e.pressed && this.#pressedThisFrame.has(e.code)) break;
      this.#events.shift();
      const b = setOneBytes(e.code, e.pressed);
      bytes.push(...b);
      if (e.pressed && b.length > 0) this.#pressedThisFrame.add(e.code);
    }
    return bytes;
  }
}
