// The page around the game: what the runtime's HTML5 event API lacks (the back gesture,
// pagehide), the Web Audio bridge, the service worker, and a small view for scripts and tests.
'use strict';

var Module = {
    canvas: document.getElementById('canvas'),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onGameNotice: (kind, text) => ferrodale.notice(kind, text),
};

const ferrodale = {
    scene: '',
    firstFrameMs: null,
    ended: false,
    audio: null,
    catchingBack: false,

    notice(kind, text) {
        if (kind === 'first-frame') {
            this.firstFrameMs = performance.now();
            document.getElementById('loading').style.display = 'none';
        } else if (kind === 'scene') {
            this.scene = text;
        } else if (kind === 'store' || kind === 'failed') {
            this.show(text);
        } else if (kind === 'ended') {
            this.ended = true;
            this.show('Ferrodale is saved. Reload the page to play again.');
        }
    },

    show(text) {
        const notice = document.getElementById('notice');
        notice.textContent = text;
        notice.style.display = 'block';
    },

    // Where the pressable buttons are (canvas units) and the letterbox into the page's CSS
    // pixels: a button's CSS place is its canvas place * scale + offset.
    state() {
        return JSON.parse(Module.UTF8ToString(Module._ferro_state()));
    },
    text(name) {
        const bytes = lengthBytesUTF8(name) + 1;
        const buffer = Module._malloc(bytes);
        stringToUTF8(name, buffer, bytes);
        const text = Module.UTF8ToString(Module._ferro_node_text(buffer));
        Module._free(buffer);
        return text;
    },

    // Browsers start sound only from a player's gesture; the first touch, click or key does it.
    startAudio() {
        if (this.audio !== null || typeof Module._ferro_sample_rate !== 'function') return;
        const rate = Module._ferro_sample_rate();
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!rate || !Context) return;
        let context;
        try {
            context = new Context({ sampleRate: rate });
        } catch (e) {
            context = new Context();
        }
        // The mixer runs on the page's one thread, pulled by the processor as it needs.
        const node = context.createScriptProcessor(2048, 0, 2);
        node.onaudioprocess = (event) => {
            const left = event.outputBuffer.getChannelData(0);
            const right = event.outputBuffer.getChannelData(1);
            const frames = left.length;
            const pointer = Module._ferro_mix(frames);
            if (!pointer) {
                left.fill(0);
                right.fill(0);
                return;
            }
            const samples = HEAPF32.subarray(pointer >> 2, (pointer >> 2) + frames * 2);
            let peak = 0;
            for (let i = 0; i < frames; ++i) {
                left[i] = samples[2 * i];
                right[i] = samples[2 * i + 1];
                peak = Math.max(peak, Math.abs(left[i]), Math.abs(right[i]));
            }
            // The loudest sample since someone last looked, for the tests and the curious.
            this.audio.peak = Math.max(this.audio.peak, peak);
        };
        node.connect(context.destination);
        context.resume();
        this.audio = { context, node, peak: 0 };
    },

    // The browser's back gesture is the game's back key: one history entry of our own catches it.
    // Browsers skip entries made before the player touched the page, so it is made then.
    catchBack() {
        if (this.catchingBack) return;
        this.catchingBack = true;
        history.pushState({ ferrodale: 'game' }, '');
    },
};

for (const kind of ['touchend', 'mousedown', 'keydown']) {
    window.addEventListener(kind, () => {
        ferrodale.startAudio();
        ferrodale.catchBack();
    }, { capture: true, passive: true });
}

document.addEventListener('visibilitychange', () => {
    if (ferrodale.audio === null) return;
    if (document.hidden) ferrodale.audio.context.suspend();
    else ferrodale.audio.context.resume();
});

// The page may never run again after pagehide: the game stands still and saves now.
window.addEventListener('pagehide', () => {
    if (typeof Module._ferro_page_gone === 'function') Module._ferro_page_gone();
});
window.addEventListener('pageshow', (event) => {
    if (event.persisted && typeof Module._ferro_page_back === 'function') Module._ferro_page_back();
});

window.addEventListener('popstate', () => {
    if (ferrodale.ended || !ferrodale.catchingBack) return;
    if (typeof Module._ferro_back_key === 'function') Module._ferro_back_key();
    history.pushState({ ferrodale: 'game' }, '');
});

if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
        navigator.serviceWorker.register('sw.js').catch((e) => console.warn('ferrodale: no offline copy: ' + e));
    });
}
