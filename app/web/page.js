// The page's side of app/web/Page.h: what the game asks of the browser. Linked into parkway.js with
// --js-library; its functions are called from C++ as plain C, and call back the exported pw_page_* ones.
mergeInto(LibraryManager.library, {
  $pwPage: {
    fetches: {},
    syncing: false,
    syncAgain: false,
    audio: null,
    master: null,
    voices: {},
    buffers: {},
    callback: function (name, types, args) { return Module.ccall(name, null, types, args); },
    sync: function () {
      if (!pwPage.mounted) return;
      if (pwPage.syncing) { pwPage.syncAgain = true; return; }
      pwPage.syncing = true;
      FS.syncfs(false, function (err) {
        pwPage.syncing = false;
        if (err) console.warn('parkway: the store could not be written to IndexedDB', err);
        if (pwPage.syncAgain) { pwPage.syncAgain = false; pwPage.sync(); }
      });
    },
    // Browsers start audio only from a person's gesture: the first touch, click or key makes the context.
    startAudio: function () {
      if (pwPage.audio) { if (pwPage.audio.state === 'suspended') pwPage.audio.resume(); return; }
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      pwPage.audio = new Ctx();
      pwPage.master = pwPage.audio.createGain();
      pwPage.master.gain.value = pwPage.masterLevel === undefined ? 1 : pwPage.masterLevel;
      pwPage.master.connect(pwPage.audio.destination);
    },
  },

  pw_page_mount_store__deps: ['$pwPage'],
  pw_page_mount_store: function (folderPtr, token) {
    var folder = UTF8ToString(folderPtr);
    var ready = function (ok) { setTimeout(function () { pwPage.callback('pw_page_store_ready', ['number', 'number'], [token, ok ? 1 : 0]); }, 0); };
    try { FS.mkdirTree(folder); } catch (e) {}
    var probe;
    try { probe = window.indexedDB && window.indexedDB.open('parkway-probe'); } catch (e) { probe = null; }
    if (!probe) { ready(false); return; }
    probe.onerror = function (e) { e.preventDefault(); ready(false); };
    probe.onsuccess = function () {
      probe.result.close();
      try { FS.mount(IDBFS, {}, folder); } catch (e) { ready(false); return; }
      FS.syncfs(true, function (err) {
        if (err) { ready(false); return; }
        pwPage.mounted = true;
        // Leaving or hiding the page writes what the last frames saved; the game also pauses and flushes
        // the store when the page is hidden (pw_page_visibility), and that sync follows.
        window.addEventListener('pagehide', function () { pwPage.sync(); });
        ready(true);
      });
    };
  },

  pw_page_sync_store__deps: ['$pwPage'],
  pw_page_sync_store: function () { pwPage.sync(); },

  pw_page_fetch__deps: ['$pwPage'],
  pw_page_fetch: function (id, urlPtr, maxBytes, connectMs, totalMs) {
    var url = UTF8ToString(urlPtr);
    var abort = new AbortController();
    var reason = '';
    var finished = false;
    var finish = function (transferred, tooLarge, status, bytes, error) {
      if (finished) return;
      finished = true;
      clearTimeout(total); clearTimeout(connect);
      // In a task of its own, outside the fetch's promise: a fault of the game's is the page's error, not
      // a failed fetch's.
      setTimeout(function () {
        var n = bytes ? bytes.length : 0;
        var ptr = _malloc(Math.max(1, n));
        if (n) HEAPU8.set(bytes, ptr);
        pwPage.callback('pw_page_fetched', ['number', 'number', 'number', 'number', 'number', 'number', 'string'],
          [id, transferred ? 1 : 0, tooLarge ? 1 : 0, status, ptr, n, error]);
        _free(ptr);
      }, 0);
    };
    var connect = setTimeout(function () { reason = 'Connection timed out after ' + connectMs + ' milliseconds'; abort.abort(); }, connectMs);
    var total = setTimeout(function () { reason = 'Operation timed out after ' + totalMs + ' milliseconds'; abort.abort(); }, totalMs);
    fetch(url, { signal: abort.signal, redirect: 'follow', credentials: 'omit', cache: 'no-store' }).then(function (response) {
      clearTimeout(connect);
      var status = response.status;
      // Chunked answers carry no length in advance: the bound is kept while reading, as libcurl's path does.
      var length = Number(response.headers.get('content-length') || 0);
      if (length > maxBytes) { abort.abort(); finish(false, true, status, null, ''); return; }
      var reader = response.body.getReader();
      var parts = [], size = 0;
      var pump = function () {
        return reader.read().then(function (chunk) {
          if (chunk.done) {
            var all = new Uint8Array(size), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            finish(true, false, status, all, '');
            return;
          }
          size += chunk.value.length;
          if (size > maxBytes) { abort.abort(); finish(false, true, status, null, ''); return; }
          parts.push(chunk.value);
          return pump();
        });
      };
      return pump();
    }).catch(function (e) {
      finish(false, false, 0, null, reason || ('the page could not fetch it: ' + (e && e.message ? e.message : e)));
    });
  },

  pw_page_open_link: function (urlPtr) {
    try { window.open(UTF8ToString(urlPtr), '_blank', 'noopener,noreferrer'); return 1; } catch (e) { return 0; }
  },

  pw_page_show_trace: function (textPtr) {
    var pre = document.getElementById('trace');
    if (pre) { pre.textContent = UTF8ToString(textPtr); pre.hidden = false; }
  },
  pw_page_set_title: function (textPtr) { document.title = UTF8ToString(textPtr); },
  pw_page_show_notice: function (textPtr) {
    var n = document.getElementById('notice');
    if (n) { n.textContent = UTF8ToString(textPtr); n.hidden = false; }
  },
  pw_page_query_value: function (namePtr) {
    var script = new URLSearchParams(window.location.search).get(UTF8ToString(namePtr)) || '';
    var n = lengthBytesUTF8(script) + 1;
    var ptr = _malloc(n);
    stringToUTF8(script, ptr, n);
    return ptr;
  },

  // Input: pointer events (mouse, pen and every finger, each with its own id) on the canvas in drawing
  // pixels, keys by their code ("ArrowUp", "KeyW", "Space", "Escape"), and the page hidden or shown.
  pw_page_listen__deps: ['$pwPage'],
  pw_page_listen: function () {
    var canvas = Module.canvas;
    var at = function (e, kind) {
      var r = canvas.getBoundingClientRect();
      var sx = canvas.width / Math.max(1, r.width), sy = canvas.height / Math.max(1, r.height);
      pwPage.callback('pw_page_pointer', ['number', 'number', 'number', 'number'],
        [kind, e.pointerId, (e.clientX - r.left) * sx, (e.clientY - r.top) * sy]);
    };
    canvas.addEventListener('pointerdown', function (e) {
      pwPage.startAudio();
      try { canvas.setPointerCapture(e.pointerId); } catch (x) {}
      at(e, 0); e.preventDefault();
    });
    canvas.addEventListener('pointermove', function (e) { at(e, 1); e.preventDefault(); });
    canvas.addEventListener('pointerup', function (e) { at(e, 2); e.preventDefault(); });
    canvas.addEventListener('pointercancel', function (e) { at(e, 3); });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    var key = function (down) {
      return function (e) {
        if (down) pwPage.startAudio();
        if (e.repeat) { e.preventDefault(); return; }
        pwPage.callback('pw_page_key', ['number', 'string'], [down ? 1 : 0, e.code]);
        if (e.code.indexOf('Arrow') === 0 || e.code === 'Space') e.preventDefault();
      };
    };
    window.addEventListener('keydown', key(true));
    window.addEventListener('keyup', key(false));
    var shown = function (visible) { pwPage.callback('pw_page_visibility', ['number'], [visible ? 1 : 0]); };
    document.addEventListener('visibilitychange', function () {
      shown(document.visibilityState === 'visible');
      if (document.visibilityState !== 'visible') pwPage.sync();
    });
    window.addEventListener('blur', function () { shown(false); });
    window.addEventListener('focus', function () { shown(document.visibilityState === 'visible'); });
    window.addEventListener('pagehide', function () { shown(false); });
    // What the store holds under a key, as text ('' when absent): for the page's tests and a curious player.
    Module.pref = function (key) { return Module.ccall('pw_page_pref', 'string', ['string'], [key]); };
  },

  pw_page_play_sound__deps: ['$pwPage'],
  pw_page_play_sound: function (voice, filePtr, loop, volume) {
    var file = UTF8ToString(filePtr);
    if (!pwPage.audio) return;  // no gesture yet: the browser would not play it
    var start = function (buffer) {
      if (!buffer || !pwPage.audio) return;
      var old = pwPage.voices[voice];
      if (old) { try { old.source.stop(); } catch (e) {} }
      var source = pwPage.audio.createBufferSource();
      var gain = pwPage.audio.createGain();
      source.buffer = buffer;
      source.loop = !!loop;
      gain.gain.value = volume;
      source.connect(gain); gain.connect(pwPage.master);
      source.onended = function () { if (pwPage.voices[voice] && pwPage.voices[voice].source === source) delete pwPage.voices[voice]; };
      pwPage.voices[voice] = { source: source };
      source.start();
    };
    var known = pwPage.buffers[file];
    if (known !== undefined) { if (known && known.then) known.then(start); else start(known); return; }
    var bytes;
    try { bytes = FS.readFile(file); } catch (e) { pwPage.buffers[file] = null; console.warn('parkway: no sound file ' + file); return; }
    var copy = bytes.slice().buffer;
    pwPage.buffers[file] = pwPage.audio.decodeAudioData(copy).then(function (b) { pwPage.buffers[file] = b; return b; },
      function () { pwPage.buffers[file] = null; console.warn('parkway: cannot decode ' + file); return null; });
    pwPage.buffers[file].then(start);
  },
  pw_page_stop_sound__deps: ['$pwPage'],
  pw_page_stop_sound: function (voice) {
    var v = pwPage.voices[voice];
    if (v) { try { v.source.stop(); } catch (e) {} delete pwPage.voices[voice]; }
  },
  pw_page_master_volume__deps: ['$pwPage'],
  pw_page_master_volume: function (volume) {
    pwPage.masterLevel = volume;
    if (pwPage.master) pwPage.master.gain.value = volume;
  },
});
