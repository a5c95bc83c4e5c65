// The canvases that show the pictures: their size in device pixels, and the pixels drawn in them.
mergeInto(LibraryManager.library, {
  $MirrorGrayPictures__deps: ['$MirrorGrayElements', '$MirrorGrayLayout', '$MirrorGrayLoop'],
  $MirrorGrayPictures: {
    pictureShown: false,
    observer: null,
    announcing: null,

    redraw: function (canvas) {
      Module['_web_backend_redraw'](canvas.mirrorGrayFace);
    },

    // The canvas's size in device pixels as the browser snaps its edges to them, which a canvas
    // must have to be shown unscaled. Where the browser reports that box it is taken as long as
    // it agrees with the ratio (an emulated ratio, as in a test, leaves it at CSS pixels);
    // otherwise each edge is rounded to the nearest device pixel, as browsers snap them.
    observeCanvas: function (canvas) {
      if (!MirrorGrayPictures.observer) {
        MirrorGrayPictures.observer = new ResizeObserver(function (entries) {
          entries.forEach(function (entry) {
            var canvas = entry.target;
            var device = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
            var css = entry.contentBoxSize && entry.contentBoxSize[0];
            if (!device || !css) return;
            var ratio = window.devicePixelRatio;
            var agrees = Math.abs(device.inlineSize - css.inlineSize * ratio) < 1 &&
                         Math.abs(device.blockSize - css.blockSize * ratio) < 1;
            canvas.mirrorGrayDeviceSize = agrees ? [device.inlineSize, device.blockSize] : null;
            canvas.mirrorGrayObservedFor = MirrorGrayPictures.layoutKey(canvas);
            var size = MirrorGrayPictures.deviceSize(canvas);
            if (canvas.width !== size[0] || canvas.height !== size[1]) MirrorGrayPictures.redraw(canvas);
          });
        });
      }
      try {
        MirrorGrayPictures.observer.observe(canvas, { box: 'device-pixel-content-box' });
      } catch (error) {
        // Without that box the edges are rounded.
      }
    },

    forget: function (element) {
      if (MirrorGrayPictures.observer) MirrorGrayPictures.observer.unobserve(element);
    },

    // What the canvas's device size depends on, to tell whether an observed size is current.
    layoutKey: function (canvas) {
      var style = canvas.style;
      return [style.left, style.top, style.width, style.height].join() + '@' +
             MirrorGrayLayout.deviceRatio();
    },

    // None before the loop runs: its start lays the form out and draws each canvas once.
    deviceSize: function (canvas) {
      if (!MirrorGrayLoop.running) return [0, 0];
      if (canvas.mirrorGrayDeviceSize && canvas.mirrorGrayObservedFor === MirrorGrayPictures.layoutKey(canvas)) {
        return canvas.mirrorGrayDeviceSize;
      }
      var rect = canvas.getBoundingClientRect();
      var ratio = window.devicePixelRatio;
      return [Math.round(rect.right * ratio) - Math.round(rect.left * ratio),
              Math.round(rect.bottom * ratio) - Math.round(rect.top * ratio)];
    },

    // What a screen reader says of a canvas: a picture, or what a press made of it, which is
    // announced too. Drawn again at another size, it keeps its name.
    name: function (canvas, hasPicture) {
      var name = !hasPicture ? 'No picture'
        : MirrorGrayLoop.pressing ? 'Result: ' + MirrorGrayLoop.pressedButton.textContent
        : canvas.mirrorGrayHasPicture ? canvas.getAttribute('aria-label') : 'Picture';
      if (MirrorGrayLoop.pressing && hasPicture) MirrorGrayPictures.announce(name);
      if (canvas.getAttribute('aria-label') !== name) canvas.setAttribute('aria-label', name);
    },

    // Said once by a screen reader, even where a press says what the one before said: the
    // region is emptied and the words come back a moment later. The latest press wins.
    announce: function (text) {
      var region = document.getElementById('announcement');
      if (!region) return;
      clearTimeout(MirrorGrayPictures.announcing);
      MirrorGrayPictures.announcing = null;
      if (region.textContent !== text) {
        region.textContent = text;
        return;
      }
      region.textContent = '';
      MirrorGrayPictures.announcing = setTimeout(function () {
        MirrorGrayPictures.announcing = null;
        region.textContent = text;
      }, 100);
    },

    // After a drawing. Only the latest result's mark stays, for a measure to read:
    // one a press would pile up.
    drawn: function (canvas, hasPicture) {
      if (hasPicture && MirrorGrayLoop.pressing) {
        performance.clearMarks('mirror-gray:result-shown');
        performance.mark('mirror-gray:result-shown');
      }
      MirrorGrayPictures.name(canvas, hasPicture);
      canvas.mirrorGrayHasPicture = hasPicture;
      MirrorGrayPictures.markPictureShown();
    },

    // The first picture on the screen, once the form is shown.
    markPictureShown: function () {
      if (MirrorGrayPictures.pictureShown || !MirrorGrayLoop.running) return;
      var drawn = MirrorGrayElements.elements.some(function (element) {
        return element && element.mirrorGrayHasPicture;
      });
      if (!drawn) return;
      MirrorGrayPictures.pictureShown = true;
      performance.mark('mirror-gray:picture-shown');
    },
  },

  mirror_gray_canvas_device_width__deps: ['$MirrorGrayElements', '$MirrorGrayPictures'],
  mirror_gray_canvas_device_width: function (handle) {
    return MirrorGrayPictures.deviceSize(MirrorGrayElements.elements[handle])[0];
  },

  mirror_gray_canvas_device_height__deps: ['$MirrorGrayElements', '$MirrorGrayPictures'],
  mirror_gray_canvas_device_height: function (handle) {
    return MirrorGrayPictures.deviceSize(MirrorGrayElements.elements[handle])[1];
  },

  mirror_gray_draw__deps: ['$MirrorGrayElements', '$MirrorGrayPictures'],
  mirror_gray_draw: function (handle, rgba, width, height, hasPicture) {
    var canvas = MirrorGrayElements.elements[handle];
    // A canvas given a size is cleared by it: one cleared again would have its pixels made for
    // nothing, which costs a new canvas milliseconds at the start.
    var resized = canvas.width !== width || canvas.height !== height;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    if (width > 0 && height > 0 && (rgba || !resized)) {
      var context = canvas.getContext('2d');
      if (rgba) {
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
        context.putImageData(new ImageData(bytes, width, height), 0, 0);
      } else {
        context.clearRect(0, 0, width, height);
      }
    }
    MirrorGrayPictures.drawn(canvas, hasPicture);
  },
});
