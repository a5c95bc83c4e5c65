// Where the form and its controls sit on the page, at the page's scale, and the look of the form.
mergeInto(LibraryManager.library, {
  $MirrorGrayLayout__deps: ['$MirrorGrayElements', '$MirrorGrayPictures'],
  $MirrorGrayLayout: {
    // CSS pixels of the page to one of the form: below 1 where the viewport is narrower than a
    // form, which then fits its width.
    scale: 1,
    margin: 8,

    // The scale at which the widest form fits the viewport, 1 where it fits as it is.
    fitScale: function () {
      var widest = 0;
      MirrorGrayElements.forms.forEach(function (form) {
        widest = Math.max(widest, form.mirrorGrayBounds[2]);
      });
      var room = document.documentElement.clientWidth - 2 * MirrorGrayLayout.margin;
      return widest > 0 && room < widest ? room / widest : 1;
    },

    // A form's block sits at the page's margin; its controls at their bounds in it. Scaled
    // down, every edge goes to the nearest whole CSS pixel: a canvas at a fraction of one is
    // resampled by Chromium to draw it, which would blend the picture's pixels.
    layOut: function (element) {
      var bounds = element.mirrorGrayBounds;
      var scale = MirrorGrayLayout.scale;
      if (!bounds) return;
      var edge = function (css) {
        return Math.round(css * scale);
      };
      var isForm = MirrorGrayElements.isForm(element);
      var left = isForm ? 0 : bounds[0];
      var top = isForm ? 0 : bounds[1];
      element.style.left = (isForm ? MirrorGrayLayout.margin : edge(left)) + 'px';
      element.style.top = (isForm ? MirrorGrayLayout.margin : edge(top)) + 'px';
      element.style.width = edge(left + bounds[2]) - edge(left) + 'px';
      element.style.height = edge(top + bounds[3]) - edge(top) + 'px';
      if (element.mirrorGrayFontPixels) element.style.fontSize = element.mirrorGrayFontPixels * scale + 'px';
    },

    // After a change of the viewport's width or of the device pixel ratio: everything at the
    // new scale, and every canvas drawn again for its device pixels.
    reLayOut: function () {
      var scale = MirrorGrayLayout.fitScale();
      MirrorGrayLayout.scale = scale;
      MirrorGrayElements.forms.forEach(function (form) {
        form.dataset.scale = String(scale);
      });
      MirrorGrayElements.each(MirrorGrayLayout.layOut);
      MirrorGrayElements.each(function (element) {
        if (element.mirrorGrayFace !== undefined && element.localName === 'canvas') {
          MirrorGrayPictures.redraw(element);
        }
      });
    },

    // A media query that matches only the current ratio tells when it changes: zoom, or the
    // window moved to a monitor of another.
    watchRatio: function () {
      var query = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
      query.addEventListener('change', function () {
        MirrorGrayLayout.watchRatio();
        MirrorGrayLayout.reLayOut();
      }, { once: true });
    },

    // Device pixels to a pixel of the form.
    deviceRatio: function () {
      return window.devicePixelRatio * MirrorGrayLayout.scale;
    },
  },

  mirror_gray_place__deps: ['$MirrorGrayElements', '$MirrorGrayLayout'],
  mirror_gray_place: function (handle, left, top, width, height) {
    var element = MirrorGrayElements.elements[handle];
    element.mirrorGrayBounds = [left, top, width, height];
    if (MirrorGrayElements.isForm(element)) {
      MirrorGrayLayout.scale = MirrorGrayLayout.fitScale();
      element.dataset.scale = String(MirrorGrayLayout.scale);
    }
    MirrorGrayLayout.layOut(element);
  },

  mirror_gray_set_look__deps: ['$MirrorGrayElements', '$MirrorGrayLayout'],
  mirror_gray_set_look: function (handle, background, text, family, pixels, bold, italic,
                                  underline, strikeOut) {
    var form = MirrorGrayElements.elements[handle];
    form.style.backgroundColor = MirrorGrayElements.text(background);
    form.style.color = MirrorGrayElements.text(text);
    form.style.fontFamily = MirrorGrayElements.text(family);
    form.mirrorGrayFontPixels = pixels;
    form.style.fontSize = pixels * MirrorGrayLayout.scale + 'px';
    form.style.fontWeight = bold ? 'bold' : 'normal';
    form.style.fontStyle = italic ? 'italic' : 'normal';
    var lines = [];
    if (underline) lines.push('underline');
    if (strikeOut) lines.push('line-through');
    form.style.textDecorationLine = lines.length ? lines.join(' ') : 'none';
  },

  mirror_gray_device_ratio__deps: ['$MirrorGrayLayout'],
  mirror_gray_device_ratio: function () {
    return MirrorGrayLayout.deviceRatio();
  },
});
