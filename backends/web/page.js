// The page's side of the web face: the elements of a form, their layout at the page's scale, and
// the loop that the program waits in. Linked into the module with --js-library; Page.h declares
// these functions to the C++.
mergeInto(LibraryManager.library, {
  $MirrorGrayPage: {
    elements: [null],
    forms: [],
    // CSS pixels of the page to one of the form: below 1 where the viewport is narrower than a
    // form, which then fits its width.
    scale: 1,
    margin: 8,
    pressing: false,
    pictureShown: false,
    wakeUp: null,
    messages: [],

    // The UTF-8 string that ends with a zero byte at `address`. Decoded here: emscripten
    // versions differ in which of their helpers a library can use.
    text: function (address) {
      var end = address;
      while (HEAPU8[end]) ++end;
      return new TextDecoder().decode(HEAPU8.subarray(address, end));
    },

    add: function (element) {
      MirrorGrayPage.elements.push(element);
      return MirrorGrayPage.elements.length - 1;
    },

    // The scale at which the widest form fits the viewport, 1 where it fits as it is.
    fitScale: function () {
      var widest = 0;
      MirrorGrayPage.forms.forEach(function (form) {
        widest = Math.max(widest, form.mirrorGrayBounds[2]);
      });
      var room = document.documentElement.clientWidth - 2 * MirrorGrayPage.margin;
      return widest > 0 && room < widest ? room / widest : 1;
    },

    // A form's block sits at the page's margin; its controls at their bounds in it. Scaled
    // down, every edge goes to the nearest whole CSS pixel: a canvas at a fraction of one is
    // resampled by Chromium to draw it, which would blend the picture's pixels.
    layOut: function (element) {
      var bounds = element.mirrorGrayBounds;
      var scale = MirrorGrayPage.scale;
      if (!bounds) return;
      var edge = function (css) {
        return Math.round(css * scale);
      };
      var isForm = MirrorGrayPage.forms.indexOf(element) >= 0;
      var left = isForm ? 0 : bounds[0];
      var top = isForm ? 0 : bounds[1];
      element.style.left = (isForm ? MirrorGrayPage.margin : edge(left)) + 'px';
      element.style.top = (isForm ? MirrorGrayPage.margin : edge(top)) + 'px';
      element.style.width = edge(left + bounds[2]) - edge(left) + 'px';
      element.style.height = edge(top + bounds[3]) - edge(top) + 'px';
      if (element.mirrorGrayFontPixels) element.style.fontSize = element.mirrorGrayFontPixels * scale + 'px';
    },

    // After a change of the viewport's width or of the device pixel ratio: everything at the
    // new scale, and every canvas drawn again for its device pixels.
    reLayOut: function () {
      var scale = MirrorGrayPage.fitScale();
      MirrorGrayPage.scale = scale;
      MirrorGrayPage.forms.forEach(function (form) {
        form.dataset.scale = String(scale);
      });
      MirrorGrayPage.elements.forEach(function (element) {
        if (element) MirrorGrayPage.layOut(element);
      });
      MirrorGrayPage.elements.forEach(function (element) {
        if (element && element.mirrorGrayFace !== undefined && element.localName === 'canvas') {
          MirrorGrayPage.redraw(element);
        }
      });
    },

    redraw: function (canvas) {
      Module['_web_backend_redraw'](canvas.mirrorGrayFace);
    },

    // A media query that matches only the current ratio tells when it changes: zoom, or the
    // window moved to a monitor of another.
    watchRatio: function () {
      var query = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
      query.addEventListener('change', function () {
        MirrorGrayPage.watchRatio();
        MirrorGrayPage.reLayOut();
      }, { once: true });
    },

    // The canvas's size in device pixels as the browser snaps its edges to them, which a canvas
    // must have to be shown unscaled. Where the browser reports that box it is taken as long as
    // it agrees with the ratio (an emulated ratio, as in a test, leaves it at CSS pixels);
    // otherwise each edge is rounded to the nearest device pixel, as browsers snap them.
    observeCanvas: function (canvas) {
      if (!MirrorGrayPage.observer) {
        MirrorGrayPage.observer = new ResizeObserver(function (entries) {
          entries.forEach(function (entry) {
            var canvas = entry.target;
            var device = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
            var css = entry.contentBoxSize && entry.contentBoxSize[0];
            if (!device || !css) return;
            var ratio = window.devicePixelRatio;
            var agrees = Math.abs(device.inlineSize - css.inlineSize * ratio) < 1 &&
                         Math.abs(device.blockSize - css.blockSize * ratio) < 1;
            canvas.mirrorGrayDeviceSize = agrees ? [device.inlineSize, device.blockSize] : null;
            canvas.mirrorGrayObservedFor = MirrorGrayPage.layoutKey(canvas);
            var size = MirrorGrayPage.deviceSize(canvas);
            if (canvas.width !== size[0] || canvas.height !== size[1]) MirrorGrayPage.redraw(canvas);
          });
        });
      }
      try {
        MirrorGrayPage.observer.observe(canvas, { box: 'device-pixel-content-box' });
      } catch (error) {
        // Without that box the edges are rounded.
      }
    },

    // What the canvas's device size depends on, to tell whether an observed size is current.
    layoutKey: function (canvas) {
      return canvas.mirrorGrayBounds.join() + '@' + window.devicePixelRatio * MirrorGrayPage.scale;
    },

    deviceSize: function (canvas) {
      if (canvas.mirrorGrayDeviceSize && canvas.mirrorGrayObservedFor === MirrorGrayPage.layoutKey(canvas)) {
        return canvas.mirrorGrayDeviceSize;
      }
      var rect = canvas.getBoundingClientRect();
      var ratio = window.devicePixelRatio;
      return [Math.round(rect.right * ratio) - Math.round(rect.left * ratio),
              Math.round(rect.bottom * ratio) - Math.round(rect.top * ratio)];
    },

    // The first picture on the screen, once the form is shown.
    markPictureShown: function () {
      if (MirrorGrayPage.pictureShown || !MirrorGrayPage.running) return;
      var drawn = MirrorGrayPage.elements.some(function (element) {
        return element && element.mirrorGrayHasPicture;
      });
      if (!drawn) return;
      MirrorGrayPage.pictureShown = true;
      performance.mark('mirror-gray:picture-shown');
    },

    // Tab and Shift+Tab go round the form's buttons, as in a window.
    keepTabInForm: function (form) {
      form.addEventListener('keydown', function (event) {
        var stops = form.mirrorGrayTabStops || [];
        if (event.key !== 'Tab' || stops.length === 0) return;
        var at = stops.indexOf(document.activeElement);
        if (at < 0) return;
        var next = (at + (event.shiftKey ? stops.length - 1 : 1)) % stops.length;
        event.preventDefault();
        stops[next].focus();
      });
    },

    showNextMessage: function () {
      var dialog = document.getElementById('message');
      if (dialog.open || MirrorGrayPage.messages.length === 0) return;
      document.getElementById('message-text').textContent = MirrorGrayPage.messages.shift();
      MirrorGrayPage.returnFocusTo = document.activeElement;
      dialog.showModal();
      document.getElementById('message-ok').focus();
    },

    setUpMessages: function () {
      var dialog = document.getElementById('message');
      if (dialog.mirrorGrayReady) return;
      dialog.mirrorGrayReady = true;
      document.getElementById('message-ok').addEventListener('click', function () {
        dialog.close();
      });
      dialog.addEventListener('close', function () {
        // Once the program is over, what it said stays on the page as text.
        if (MirrorGrayPage.ended) {
          var notice = document.createElement('p');
          notice.className = 'notice';
          notice.textContent = document.getElementById('message-text').textContent;
          document.body.appendChild(notice);
        }
        var back = MirrorGrayPage.returnFocusTo;
        MirrorGrayPage.returnFocusTo = null;
        if (back && back.isConnected && typeof back.focus === 'function') back.focus();
        MirrorGrayPage.showNextMessage();
      });
    },
  },

  mirror_gray_make_form__deps: ['$MirrorGrayPage'],
  mirror_gray_make_form: function (name) {
    var form = document.createElement('div');
    form.id = MirrorGrayPage.text(name);
    form.className = 'form';
    form.lang = 'ko';
    MirrorGrayPage.forms.push(form);
    MirrorGrayPage.keepTabInForm(form);
    document.body.appendChild(form);
    return MirrorGrayPage.add(form);
  },

  mirror_gray_make_canvas__deps: ['$MirrorGrayPage'],
  mirror_gray_make_canvas: function (form, name, face) {
    var canvas = document.createElement('canvas');
    canvas.id = MirrorGrayPage.text(name);
    canvas.mirrorGrayFace = face;
    canvas.width = 0;
    canvas.height = 0;
    MirrorGrayPage.elements[form].appendChild(canvas);
    MirrorGrayPage.observeCanvas(canvas);
    return MirrorGrayPage.add(canvas);
  },

  mirror_gray_make_button__deps: ['$MirrorGrayPage'],
  mirror_gray_make_button: function (form, name, face) {
    var button = document.createElement('button');
    button.id = MirrorGrayPage.text(name);
    button.type = 'button';
    button.addEventListener('click', function () {
      MirrorGrayPage.pressing = true;
      try {
        Module['_web_backend_press'](face);
      } finally {
        MirrorGrayPage.pressing = false;
      }
    });
    MirrorGrayPage.elements[form].appendChild(button);
    return MirrorGrayPage.add(button);
  },

  mirror_gray_remove__deps: ['$MirrorGrayPage'],
  mirror_gray_remove: function (handle) {
    var element = MirrorGrayPage.elements[handle];
    MirrorGrayPage.elements[handle] = null;
    if (!element) return;
    if (MirrorGrayPage.observer) MirrorGrayPage.observer.unobserve(element);
    MirrorGrayPage.forms = MirrorGrayPage.forms.filter(function (form) {
      return form !== element;
    });
    element.remove();
  },

  mirror_gray_place__deps: ['$MirrorGrayPage'],
  mirror_gray_place: function (handle, left, top, width, height) {
    var element = MirrorGrayPage.elements[handle];
    element.mirrorGrayBounds = [left, top, width, height];
    if (MirrorGrayPage.forms.indexOf(element) >= 0) {
      MirrorGrayPage.scale = MirrorGrayPage.fitScale();
      element.dataset.scale = String(MirrorGrayPage.scale);
    }
    MirrorGrayPage.layOut(element);
  },

  mirror_gray_set_text__deps: ['$MirrorGrayPage'],
  mirror_gray_set_text: function (handle, text) {
    MirrorGrayPage.elements[handle].textContent = MirrorGrayPage.text(text);
  },

  mirror_gray_set_title__deps: ['$MirrorGrayPage'],
  mirror_gray_set_title: function (title) {
    document.title = MirrorGrayPage.text(title);
  },

  mirror_gray_set_look__deps: ['$MirrorGrayPage'],
  mirror_gray_set_look: function (handle, background, text, family, pixels, bold, italic,
                                  underline, strikeOut) {
    var form = MirrorGrayPage.elements[handle];
    form.style.backgroundColor = MirrorGrayPage.text(background);
    form.style.color = MirrorGrayPage.text(text);
    form.style.fontFamily = MirrorGrayPage.text(family);
    form.mirrorGrayFontPixels = pixels;
    form.style.fontSize = pixels * MirrorGrayPage.scale + 'px';
    form.style.fontWeight = bold ? 'bold' : 'normal';
    form.style.fontStyle = italic ? 'italic' : 'normal';
    var lines = [];
    if (underline) lines.push('underline');
    if (strikeOut) lines.push('line-through');
    form.style.textDecorationLine = lines.length ? lines.join(' ') : 'none';
  },

  mirror_gray_order_tab_stops__deps: ['$MirrorGrayPage'],
  mirror_gray_order_tab_stops: function (handle, buttons, count) {
    var form = MirrorGrayPage.elements[handle];
    var stops = [];
    for (var i = 0; i < count; ++i) {
      var stop = MirrorGrayPage.elements[HEAP32[(buttons >> 2) + i]];
      // The document's order is the order Tab follows.
      form.appendChild(stop);
      stops.push(stop);
    }
    form.mirrorGrayTabStops = stops;
  },

  mirror_gray_canvas_device_width__deps: ['$MirrorGrayPage'],
  mirror_gray_canvas_device_width: function (handle) {
    return MirrorGrayPage.deviceSize(MirrorGrayPage.elements[handle])[0];
  },

  mirror_gray_canvas_device_height__deps: ['$MirrorGrayPage'],
  mirror_gray_canvas_device_height: function (handle) {
    return MirrorGrayPage.deviceSize(MirrorGrayPage.elements[handle])[1];
  },

  mirror_gray_device_ratio__deps: ['$MirrorGrayPage'],
  mirror_gray_device_ratio: function () {
    return window.devicePixelRatio * MirrorGrayPage.scale;
  },

  mirror_gray_draw__deps: ['$MirrorGrayPage'],
  mirror_gray_draw: function (handle, rgba, width, height, hasPicture) {
    var canvas = MirrorGrayPage.elements[handle];
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    if (width > 0 && height > 0) {
      var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
    }
    if (hasPicture && MirrorGrayPage.pressing) performance.mark('mirror-gray:result-shown');
    canvas.mirrorGrayHasPicture = hasPicture;
    MirrorGrayPage.markPictureShown();
  },

  mirror_gray_run__deps: ['$MirrorGrayPage', '$Asyncify'],
  mirror_gray_run: function (handle) {
    return Asyncify.handleSleep(function (wakeUp) {
      var form = MirrorGrayPage.elements[handle];
      MirrorGrayPage.wakeUp = wakeUp;
      MirrorGrayPage.watchRatio();
      window.addEventListener('resize', MirrorGrayPage.reLayOut);
      document.documentElement.dataset.program = 'running';
      var stops = form.mirrorGrayTabStops || [];
      if (stops.length > 0) stops[0].focus();
      MirrorGrayPage.running = true;
      MirrorGrayPage.markPictureShown();
    });
  },

  mirror_gray_end_loop__deps: ['$MirrorGrayPage'],
  mirror_gray_end_loop: function () {
    var wakeUp = MirrorGrayPage.wakeUp;
    MirrorGrayPage.wakeUp = null;
    MirrorGrayPage.running = false;
    window.removeEventListener('resize', MirrorGrayPage.reLayOut);
    // Called from inside an event that the program handles: the loop goes on once it is over.
    if (wakeUp) setTimeout(wakeUp, 0);
  },

  mirror_gray_show_message__deps: ['$MirrorGrayPage'],
  mirror_gray_show_message: function (text) {
    MirrorGrayPage.setUpMessages();
    MirrorGrayPage.messages.push(MirrorGrayPage.text(text));
    MirrorGrayPage.showNextMessage();
  },

  mirror_gray_ended__deps: ['$MirrorGrayPage'],
  mirror_gray_ended: function () {
    MirrorGrayPage.ended = true;
    document.documentElement.dataset.program = 'failed';
  },
});
