// The canvases that show the pictures: their size in device pixels, and the pixels drawn in them.
mergeInto(LibraryManager.library, {
  $MirrorGrayPictures__deps: ['$MirrorGrayElements', '$MirrorGrayLayout', '$MirrorGrayLoop'],
  $MirrorGrayPictures: {
    pictureShown: false,
    observer: null,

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
      return canvas.mirrorGrayBounds.join() + '@' + MirrorGrayLayout.deviceRatio();
    },

    deviceSize: function (canvas) {
      if (canvas.mirrorGrayDeviceSize && canvas.mirrorGrayObservedFor === MirrorGrayPictures.layoutKey(canvas)) {
        return canvas.mirrorGrayDeviceSize;
      }
      var rect = canvas.getBoundingClientRect();
      var ratio = window.devicePixelRatio;
      return [Math.round(rect.right * ratio) - Math.round(rect.left * ratio),
              Math.round(rect.bottom * ratio) - Math.round(rect.top * ratio)];
    },

    // After either way of drawing.
    drawn: function (canvas, hasPicture) {
      if (hasPicture && MirrorGrayLoop.pressing) performance.mark('mirror-gray:result-shown');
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
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    if (width > 0 && height > 0) {
      var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
    }
    MirrorGrayPictures.drawn(canvas, hasPicture);
  },
});
