// Where the form and its controls sit on the page, and the look of the form. Where the form fits
// the viewport at its own size it is shown so, centred in the width; where it does not, as on a
// phone, the pictures and the buttons are laid out for the viewport instead: the pictures as
// large as the room allows (never larger than their own size), the buttons big enough to tap.
mergeInto(LibraryManager.library, {
  $MirrorGrayLayout__deps: ['$MirrorGrayElements', '$MirrorGrayPictures'],
  $MirrorGrayLayout: {
    // CSS pixels of the page to one of a picture: 1 at the form's own size, less where a
    // viewport laid out for has less room.
    scale: 1,
    margin: 8,
    gap: 8,
    // The least tap target, and the least caption, in CSS pixels.
    buttonSize: 44,
    captionPixels: 16,

    // The viewport less the safe areas of a phone's notch and corners, which the body's
    // padding holds.
    room: function () {
      var style = getComputedStyle(document.body);
      var left = parseFloat(style.paddingLeft) || 0;
      var top = parseFloat(style.paddingTop) || 0;
      var root = document.documentElement;
      return { left: left, top: top,
               width: root.clientWidth - left - (parseFloat(style.paddingRight) || 0),
               height: root.clientHeight - top - (parseFloat(style.paddingBottom) || 0) };
    },

    controlsOf: function (form) {
      var canvases = [];
      var buttons = [];
      Array.prototype.forEach.call(form.children, function (element) {
        if (!element.mirrorGrayBounds) return;
        if (element.localName === 'canvas') canvases.push(element);
        else buttons.push(element);
      });
      // The document's order is the tab order, which the buttons keep on a phone too.
      return { canvases: canvases, buttons: buttons };
    },

    // The widest caption of `buttons` at the caption size, with its padding and border.
    buttonWidth: function (form, buttons) {
      var widest = MirrorGrayLayout.buttonSize;
      var measure = document.createElement('canvas').getContext('2d');
      measure.font = MirrorGrayLayout.captionPixels + 'px ' + getComputedStyle(form).fontFamily;
      buttons.forEach(function (button) {
        widest = Math.max(widest, Math.ceil(measure.measureText(button.textContent).width) + 8);
      });
      return widest;
    },

    // The arrangements a viewport can have, each with the scale its pictures get: stacked or
    // side by side, with the buttons in a row below (or two rows) or in a column beside.
    // `room` is what is left inside the margins.
    arrangements: function (controls, buttonWidth, room) {
      var gap = MirrorGrayLayout.gap;
      var size = MirrorGrayLayout.buttonSize;
      var pictures = controls.canvases.map(function (canvas) {
        return canvas.mirrorGrayBounds;
      });
      var count = controls.buttons.length;
      var sum = function (index) {
        return pictures.reduce(function (total, bounds) { return total + bounds[index]; }, 0);
      };
      var most = function (index) {
        return pictures.reduce(function (total, bounds) { return Math.max(total, bounds[index]); }, 0);
      };
      var between = Math.max(0, pictures.length - 1) * gap;
      // As few rows as the width allows, evenly filled.
      var fitting = Math.max(1, Math.min(count, Math.floor((room.width + gap) / (buttonWidth + gap))));
      var rows = Math.ceil(count / fitting);
      var perRow = Math.ceil(count / rows);
      var rowsHeight = count ? rows * size + (rows - 1) * gap + gap : 0;
      var column = count ? buttonWidth + gap : 0;
      var columnFits = count * size + (count - 1) * gap <= room.height;
      var candidates = [
        { pictures: 'stacked', buttons: 'rows',
          scale: Math.min(room.width / most(2), (room.height - rowsHeight - between) / sum(3)) },
        { pictures: 'beside', buttons: 'rows',
          scale: Math.min((room.width - between) / sum(2), (room.height - rowsHeight) / most(3)) },
      ];
      if (columnFits) {
        candidates.push({ pictures: 'beside', buttons: 'column',
          scale: Math.min((room.width - column - between) / sum(2), room.height / most(3)) });
      }
      return candidates.map(function (candidate) {
        candidate.scale = Math.max(0, Math.min(1, candidate.scale));
        candidate.perRow = perRow;
        return candidate;
      });
    },

    // The nearest device pixel's edge, in CSS pixels.
    onDevicePixel: function (css) {
      var ratio = window.devicePixelRatio;
      return Math.round(css * ratio) / ratio;
    },

    // Puts `element` at `left`, `top` of its form at `width` x `height` CSS pixels. A canvas
    // starts on a device pixel and covers as many as its picture needs at the device ratio,
    // rounded up: so the browser snaps none of its edges inwards, every source column and row
    // is shown, and nothing scales the device pixels drawn in it.
    put: function (element, form, left, top, width, height) {
      if (element.localName === 'canvas') {
        var ratio = window.devicePixelRatio;
        var cover = function (css) {
          return Math.ceil(css * ratio - 1e-4) / ratio;
        };
        left = MirrorGrayLayout.onDevicePixel(form.mirrorGrayLeft + left) - form.mirrorGrayLeft;
        top = MirrorGrayLayout.onDevicePixel(form.mirrorGrayTop + top) - form.mirrorGrayTop;
        width = cover(width);
        height = cover(height);
      }
      element.style.left = left + 'px';
      element.style.top = top + 'px';
      element.style.width = width + 'px';
      element.style.height = height + 'px';
    },

    placeForm: function (form, left, top, width, height) {
      left = MirrorGrayLayout.onDevicePixel(left);
      top = MirrorGrayLayout.onDevicePixel(top);
      form.mirrorGrayLeft = left;
      form.mirrorGrayTop = top;
      form.style.left = left + 'px';
      form.style.top = top + 'px';
      form.style.width = width + 'px';
      form.style.height = height + 'px';
    },

    // At its own size, centred in the width, the controls at their bounds.
    arrangeAsDefined: function (form, controls, room) {
      var bounds = form.mirrorGrayBounds;
      var margin = MirrorGrayLayout.margin;
      var left = room.left + Math.max(margin, Math.floor((room.width - bounds[2]) / 2));
      MirrorGrayLayout.placeForm(form, left, room.top + margin, bounds[2], bounds[3]);
      controls.canvases.concat(controls.buttons).forEach(function (element) {
        var at = element.mirrorGrayBounds;
        MirrorGrayLayout.put(element, form, at[0], at[1], at[2], at[3]);
      });
      form.style.fontSize = (form.mirrorGrayFontPixels || 0) + 'px';
      return 1;
    },

    // Laid out for the viewport: the form's block fills the room, the pictures and the buttons
    // centred in it as the best arrangement has them.
    arrangeForViewport: function (form, controls, room) {
      var margin = MirrorGrayLayout.margin;
      var gap = MirrorGrayLayout.gap;
      var size = MirrorGrayLayout.buttonSize;
      var buttonWidth = MirrorGrayLayout.buttonWidth(form, controls.buttons);
      var inner = { width: room.width - 2 * margin, height: room.height - 2 * margin };
      var best = null;
      MirrorGrayLayout.arrangements(controls, buttonWidth, inner).forEach(function (candidate) {
        if (!best || candidate.scale > best.scale + 1e-9) best = candidate;
      });
      var scale = best.scale;
      MirrorGrayLayout.placeForm(form, room.left, room.top, room.width, room.height);
      var sizes = controls.canvases.map(function (canvas) {
        return [canvas.mirrorGrayBounds[2] * scale, canvas.mirrorGrayBounds[3] * scale];
      });
      var stacked = best.pictures === 'stacked';
      var picturesWidth = 0;
      var picturesHeight = 0;
      sizes.forEach(function (shown, i) {
        var extra = i > 0 ? gap : 0;
        picturesWidth = stacked ? Math.max(picturesWidth, shown[0]) : picturesWidth + extra + shown[0];
        picturesHeight = stacked ? picturesHeight + extra + shown[1] : Math.max(picturesHeight, shown[1]);
      });
      var count = controls.buttons.length;
      var inColumn = best.buttons === 'column';
      var perRow = inColumn ? 1 : best.perRow;
      var rows = Math.ceil(count / perRow);
      // Buttons in a row share its width, up to twice their least.
      var width = inColumn ? buttonWidth
        : Math.floor(Math.min(2 * buttonWidth, Math.max(buttonWidth,
            (Math.max(picturesWidth, buttonWidth) - (perRow - 1) * gap) / perRow)));
      var buttonsWidth = perRow * width + (perRow - 1) * gap;
      var buttonsHeight = count ? rows * size + (rows - 1) * gap : 0;
      var totalWidth = inColumn ? picturesWidth + (count ? gap : 0) + buttonsWidth
                                : Math.max(picturesWidth, buttonsWidth);
      var totalHeight = inColumn ? Math.max(picturesHeight, buttonsHeight)
                                 : picturesHeight + (count ? gap : 0) + buttonsHeight;
      var left = margin + Math.max(0, Math.floor((inner.width - totalWidth) / 2));
      var top = margin + Math.max(0, Math.floor((inner.height - totalHeight) / 2));
      var x = left + Math.floor((inColumn ? 0 : totalWidth - picturesWidth) / 2);
      var y = top;
      // Each picture's corner on a whole CSS pixel, so that it falls on a device pixel where it can.
      controls.canvases.forEach(function (canvas, i) {
        MirrorGrayLayout.put(canvas, form, x, y, sizes[i][0], sizes[i][1]);
        if (stacked) y += Math.ceil(sizes[i][1]) + gap;
        else x += Math.ceil(sizes[i][0]) + gap;
      });
      var buttonsLeft = Math.round(inColumn ? left + picturesWidth + gap
                                            : left + (totalWidth - buttonsWidth) / 2);
      var buttonsTop = inColumn ? top : top + picturesHeight + gap;
      controls.buttons.forEach(function (button, i) {
        MirrorGrayLayout.put(button, form, buttonsLeft + (i % perRow) * (width + gap),
                             buttonsTop + Math.floor(i / perRow) * (size + gap), width, size);
      });
      form.style.fontSize = '';
      return scale;
    },

    fitsAsDefined: function (form, room) {
      var bounds = form.mirrorGrayBounds;
      var margin = MirrorGrayLayout.margin;
      return bounds[2] + 2 * margin <= room.width && bounds[3] + 2 * margin <= room.height;
    },

    // Every form and its controls where the viewport has room for them. Draws nothing.
    arrange: function () {
      var room = MirrorGrayLayout.room();
      MirrorGrayElements.forms.forEach(function (form) {
        if (!form.mirrorGrayBounds) return;
        var controls = MirrorGrayLayout.controlsOf(form);
        var asDefined = MirrorGrayLayout.fitsAsDefined(form, room);
        form.dataset.layout = asDefined ? 'defined' : 'viewport';
        var scale = asDefined ? MirrorGrayLayout.arrangeAsDefined(form, controls, room)
                              : MirrorGrayLayout.arrangeForViewport(form, controls, room);
        MirrorGrayLayout.scale = scale;
        form.dataset.scale = String(scale);
      });
    },

    // After a change of the viewport or of the device pixel ratio: everything laid out again,
    // and every canvas drawn again for its device pixels.
    reLayOut: function () {
      MirrorGrayLayout.arrange();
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

    // Device pixels to a pixel of a picture.
    deviceRatio: function () {
      return window.devicePixelRatio * MirrorGrayLayout.scale;
    },
  },

  mirror_gray_place__deps: ['$MirrorGrayElements', '$MirrorGrayLayout', '$MirrorGrayLoop'],
  mirror_gray_place: function (handle, left, top, width, height) {
    MirrorGrayElements.elements[handle].mirrorGrayBounds = [left, top, width, height];
    // Before the loop runs, its start lays the whole form out once.
    if (MirrorGrayLoop.running) MirrorGrayLayout.arrange();
  },

  mirror_gray_set_look__deps: ['$MirrorGrayElements', '$MirrorGrayLayout', '$MirrorGrayLoop'],
  mirror_gray_set_look: function (handle, background, text, family, pixels, bold, italic,
                                  underline, strikeOut) {
    var form = MirrorGrayElements.elements[handle];
    form.style.backgroundColor = MirrorGrayElements.text(background);
    form.style.color = MirrorGrayElements.text(text);
    form.style.fontFamily = MirrorGrayElements.text(family);
    form.mirrorGrayFontPixels = pixels;
    form.style.fontWeight = bold ? 'bold' : 'normal';
    form.style.fontStyle = italic ? 'italic' : 'normal';
    var lines = [];
    if (underline) lines.push('underline');
    if (strikeOut) lines.push('line-through');
    form.style.textDecorationLine = lines.length ? lines.join(' ') : 'none';
    if (MirrorGrayLoop.running) MirrorGrayLayout.arrange();
  },

  mirror_gray_device_ratio__deps: ['$MirrorGrayLayout'],
  mirror_gray_device_ratio: function () {
    return MirrorGrayLayout.deviceRatio();
  },
});
