// Starts the program: says in plain text what the page needs where WebAssembly is missing, keeps
// the site for offline use, and loads the module. No inline script: the page's policy allows
// only the site's own files.
'use strict';

(function () {
  var root = document.documentElement;

  function cannotRun() {
    root.dataset.program = 'failed';
    document.getElementById('no-webassembly').hidden = false;
  }

  // The module uses SIMD; a browser that cannot validate this smallest SIMD module cannot run it.
  var simdModule = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1,
    0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
  if (typeof WebAssembly !== 'object' || !WebAssembly.validate(simdModule)) {
    cannotRun();
    return;
  }

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('service-worker.js').catch(function () {
      // The program runs without; it only does not open offline.
    });
  }

  window.Module = {
    onRuntimeInitialized: function () {
      // Only the test site's module has this seam.
      if (typeof Module._web_backend_fail_allocation === 'function') {
        window.mirrorGrayTest = {
          failAllocation: function (allocation) {
            Module._web_backend_fail_allocation(allocation);
          },
          memoryBytes: function () {
            return Module._web_backend_memory_bytes();
          },
        };
      }
    },
    onAbort: cannotRun,
  };
  var script = document.createElement('script');
  script.src = 'mirror-gray.js';
  script.onerror = cannotRun;
  document.head.appendChild(script);
})();
