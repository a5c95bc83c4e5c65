// Starts the program: keeps the site for offline use and loads the module, and where the program
// cannot run, says why in plain text on the page, naming what the visitor or the server's owner
// can change. No inline script: the page's policy allows only the site's own files.
'use strict';

(function () {
  var root = document.documentElement;
  root.dataset.started = '';
  // Its style sheet hides it too, but a server's policy may refuse that (below).
  document.getElementById('not-started').hidden = true;
  var MODULE_SCRIPT = '@MIRROR_GRAY_mirror_gray_js@';
  var MODULE = '@MIRROR_GRAY_mirror_gray_wasm@';
  var BROWSERS = 'It runs in Chrome and Edge 97, Firefox 102 and Safari 16.4 or later.';
  var NO_WEBASSEMBLY = 'mirror-gray needs WebAssembly, which this browser does not offer or has ' +
    'turned off. ' + BROWSERS;
  var SERVE = 'Opened as a file, the page cannot load its WebAssembly: serve its folder from a web ' +
    'server instead. In the source tree ./serve builds the site and serves it; any static web ' +
    'server will do too, for instance python3 -m http.server in this folder.';

  // The first reason is the one to give: what follows from it would only hide it.
  function cannotRun(text) {
    if (root.dataset.program === 'failed') return;
    root.dataset.program = 'failed';
    document.querySelector('.form').hidden = true;
    var notice = document.getElementById('cannot-run');
    notice.textContent = text;
    notice.hidden = false;
  }

  // A reason to stop, as an error the promise chains pass on to cannotRun.
  function reason(text) {
    var error = new Error(text);
    error.notice = text;
    return error;
  }

  function report(error) {
    cannotRun(error.notice || 'mirror-gray stopped: ' + (error.message || error));
  }

  function notLoaded(name, why) {
    if (location.protocol === 'file:') return reason(SERVE);
    return reason('mirror-gray could not load its file ' + name + ': ' + why + '.');
  }

  // `name` from the site's folder; rejects with the file's name and the server's answer.
  function fetchFile(name, options) {
    return fetch(name, options).then(function (response) {
      if (!response.ok) {
        throw notLoaded(name, 'the server answered HTTP ' + response.status +
          (response.statusText ? ' ' + response.statusText : ''));
      }
      return response;
    }, function (error) {
      throw notLoaded(name, 'no answer from the server (' + error.message + ')');
    });
  }

  // The module uses SIMD; a browser that cannot validate this smallest SIMD module cannot run it.
  var simdModule = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1,
    0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
  if (typeof WebAssembly !== 'object') {
    cannotRun(NO_WEBASSEMBLY);
    return;
  }
  if (!WebAssembly.validate(simdModule)) {
    cannotRun('mirror-gray needs WebAssembly SIMD, which this browser does not offer on this ' +
      'computer (it has WebAssembly without SIMD). ' + BROWSERS);
    return;
  }
  // A valid module that still does not compile, or (as WebKit refuses it) start, is refused by a
  // policy, which the browser's words name (the page's own allows WebAssembly, so it is one the
  // server sends besides), or by a browser that has no compiler for it, as Firefox with its JIT
  // compilers off.
  try {
    new WebAssembly.Instance(new WebAssembly.Module(simdModule));
  } catch (error) {
    if (/Content.Security.Policy|\bCSP\b|unsafe-eval/i.test(String(error && error.message))) {
      cannotRun('The web server sends a Content-Security-Policy that refuses WebAssembly, so ' +
        'mirror-gray cannot run from it. The server\'s policy must allow \'wasm-unsafe-eval\' in ' +
        'script-src, as the page\'s own policy does.');
    } else {
      cannotRun(NO_WEBASSEMBLY);
    }
    return;
  }

  // The style sheet is in the page, which a server's policy without 'unsafe-inline' refuses;
  // the form is then a heap of unplaced controls.
  if (getComputedStyle(document.querySelector('.form')).position !== 'absolute') {
    cannotRun('The web server sends a Content-Security-Policy that refuses the page\'s style ' +
      'sheet, so mirror-gray cannot show its window. The server\'s policy must allow ' +
      '\'unsafe-inline\' in style-src (the page\'s own policy allows only its style sheet, by ' +
      'its hash).');
    return;
  }

  // After the load: sooner, the worker's start and its copies take time from the module's.
  if ('serviceWorker' in navigator && window.isSecureContext && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('service-worker.js').catch(function () {
        // The program runs without; it only does not open offline.
      });
    });
  }

  // The page loads the module itself, to say which file failed and how, and compiles it while
  // the module's script loads, neither waiting for the other.
  var compiled = fetchFile(MODULE, { credentials: 'same-origin' }).then(function (response) {
    var type = response.headers.get('Content-Type') || '';
    // Streaming compilation wants the right type; a server without it still gets the page.
    var compiling = /^application\/wasm\b/.test(type) && WebAssembly.compileStreaming ?
      WebAssembly.compileStreaming(response) :
      response.arrayBuffer().then(function (bytes) {
        return WebAssembly.compile(bytes);
      });
    return compiling.catch(function (error) {
      throw reason('mirror-gray could not start its module ' + MODULE + ': ' + error.message);
    });
  });
  compiled.catch(report);

  window.Module = {
    instantiateWasm: function (imports, receiveInstance) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receiveInstance(instance, module);
        }, function (error) {
          throw reason('mirror-gray could not start its module ' + MODULE + ': ' + error.message);
        });
      }).catch(report);
      return {};
    },
    onRuntimeInitialized: function () {
      // Only the test site's module has this seam.
      if (typeof Module._web_backend_fail_allocation === 'function') {
        window.mirrorGrayTest = {
          failAllocation: function (allocation) {
            Module._web_backend_fail_allocation(allocation);
          },
          escapeFromEvent: function () {
            Module._web_backend_escape_from_event();
          },
          memoryBytes: function () {
            return Module._web_backend_memory_bytes();
          },
        };
      }
    },
    onAbort: function (what) {
      cannotRun('mirror-gray stopped: ' + what);
    },
  };
  var script = document.createElement('script');
  script.src = MODULE_SCRIPT;
  script.onerror = function () {
    // The element does not say why; asking again for the file does.
    fetchFile(MODULE_SCRIPT, { cache: 'no-store' }).then(function (response) {
      throw notLoaded(MODULE_SCRIPT, 'the browser refused it as the server sent it (as ' +
        (response.headers.get('Content-Type') || 'no type') + ')');
    }).catch(report);
  };
  document.head.appendChild(script);
})();
