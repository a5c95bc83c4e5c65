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
    // Taken off a picture's room before its scale is worked out, so that rounding in the device
    // pixel ratio cannot push its edge one device pixel past the room.
    slack: 1e-3,

    // The layout is worked out in whole device pixels, so that every edge the browser draws lies
    // where the layout put it: CSS lengths in between would be rounded by the browser, one way
    // or the other.
    ratio: function () {
      return window.devicePixelRatio || 1;
    },

    // Device pixels that hold at least `css` CSS pixels.
    atLeast: function (css) {
      return Math.ceil(css * MirrorGrayLayout.ratio() - 1e-6);
    },

    // The viewport less the safe areas of a phone's notch and corners, which the body's padding
    // holds, in device pixels. The root's client size is rounded to whole CSS pixels, up as
    // often as down (a viewport of 226.86 CSS px at 175 % reads 227), and a page that large
    // would scroll: rounded down to whole device pixels it is the viewport's own.
    room: function () {
      var style = getComputedStyle(document.body);
      var padding = function (side) {
        return MirrorGrayLayout.atLeast(parseFloat(style['padding' + side]) || 0);
      };
      var root = document.documentElement;
      var width = root.clientWidth;
      var height = root.clientHeight;
      var ratio = MirrorGrayLayout.ratio();
      var left = padding('Left');
      var top = padding('Top');
      var right = padding('Right');
      // Whole device pixels, but the middle as it is, for a form centred in it.
      return { left: left, top: top,
               width: Math.floor(width * ratio + 0.01) - left - right,
               height: Math.floor(height * ratio + 0.01) - top - padding('Bottom'),
               middle: (left + width * ratio - right) / 2 };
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

    // The widest caption of `buttons` at the caption size, with its padding and border, in
    // device pixels.
    buttonWidth: function (form, buttons) {
      var widest = MirrorGrayLayout.buttonSize;
      var measure = document.createElement('canvas').getContext('2d');
      measure.font = MirrorGrayLayout.captionPixels + 'px ' + getComputedStyle(form).fontFamily;
      buttons.forEach(function (button) {
        widest = Math.max(widest, Math.ceil(measure.measureText(button.textContent).width) + 8);
      });
      return MirrorGrayLayout.atLeast(widest);
    },

    // The largest scale at which `count` pictures whose lengths add up to `length` CSS pixels
    // fit `room` device pixels, each rounded up to whole device pixels.
    fitting: function (room, length, count) {
      return (room - (count - 1) - MirrorGrayLayout.slack) / (length * MirrorGrayLayout.ratio());
    },

    // Device pixels that show `length` pixels of a picture at `scale`: the floor rule needs
    // the product rounded up to show the last one.
    shownLength: function (length, scale) {
      return Math.ceil(length * (MirrorGrayLayout.ratio() * scale));
    },

    // The arrangements a viewport can have, each with the scale its pictures get: stacked or
    // side by side, with the buttons in a row below (or two rows) or in a column beside.
    // `room` is what is left inside the margins; lengths are in device pixels.
    arrangements: function (controls, buttonWidth, room) {
      var gap = MirrorGrayLayout.atLeast(MirrorGrayLayout.gap);
      var size = MirrorGrayLayout.atLeast(MirrorGrayLayout.buttonSize);
      var fitting = MirrorGrayLayout.fitting;
      var pictures = controls.canvases.map(function (canvas) {
        return canvas.mirrorGrayBounds;
      });
      var shown = pictures.length;
      var count = controls.buttons.length;
      var sum = function (index) {
        return pictures.reduce(function (total, bounds) { return total + bounds[index]; }, 0);
      };
      var most = function (index) {
        return pictures.reduce(function (total, bounds) { return Math.max(total, bounds[index]); }, 0);
      };
      var between = Math.max(0, shown - 1) * gap;
      // As few rows as the width allows, evenly filled.
      var inRow = Math.max(1, Math.min(count, Math.floor((room.width + gap) / (buttonWidth + gap))));
      var rows = Math.ceil(count / inRow);
      var perRow = Math.ceil(count / rows);
      var rowsHeight = count ? rows * size + (rows - 1) * gap + gap : 0;
      var column = count ? buttonWidth + gap : 0;
      var columnFits = count * size + (count - 1) * gap <= room.height;
      var candidates = [
        { pictures: 'stacked', buttons: 'rows',
          scale: Math.min(fitting(room.width, most(2), 1),
                          fitting(room.height - rowsHeight - between, sum(3), shown)) },
        { pictures: 'beside', buttons: 'rows',
          scale: Math.min(fitting(room.width - between, sum(2), shown),
                          fitting(room.height - rowsHeight, most(3), 1)) },
      ];
      if (columnFits) {
        candidates.push({ pictures: 'beside', buttons: 'column',
          scale: Math.min(fitting(room.width - column - between, sum(2), shown),
                          fitting(room.height, most(3), 1)) });
      }
      return candidates.map(function (candidate) {
        candidate.scale = Math.max(0, Math.min(1, candidate.scale));
        candidate.perRow = perRow;
        return candidate;
      });
    },

    // Puts `element` at `left`, `top` of its form at `width` x `height`, all in device pixels.
    // CSS pixels of a whole number of device pixels keep every edge on one, so that a canvas is
    // shown at its backing store's size, unscaled.
    put: function (element, left, top, width, height) {
      var ratio = MirrorGrayLayout.ratio();
      MirrorGrayLayout.move(element, left, top);
      element.style.width = width / ratio + 'px';
      element.style.height = height / ratio + 'px';
    },

    move: function (element, left, top) {
      var ratio = MirrorGrayLayout.ratio();
      element.style.left = left / ratio + 'px';
      element.style.top = top / ratio + 'px';
    },

    // At `bounds`, in CSS pixels, as the window definition has them.
    putAt: function (element, bounds) {
      element.style.left = bounds[0] + 'px';
      element.style.top = bounds[1] + 'px';
      element.style.width = bounds[2] + 'px';
      element.style.height = bounds[3] + 'px';
    },

    // A canvas at scale 1 from the device pixel nearest its corner: a whole number of them
    // covers its picture, rounded up, so that every source column and row is shown.
    putCanvas: function (canvas) {
      var ratio = MirrorGrayLayout.ratio();
      var bounds = canvas.mirrorGrayBounds;
      MirrorGrayLayout.put(canvas, Math.round(bounds[0] * ratio), Math.round(bounds[1] * ratio),
                           MirrorGrayLayout.shownLength(bounds[2], 1),
                           MirrorGrayLayout.shownLength(bounds[3], 1));
    },

    // At its own size, centred in the width, the controls at their bounds.
    arrangeAsDefined: function (form, controls, room) {
      var bounds = form.mirrorGrayBounds;
      var margin = MirrorGrayLayout.atLeast(MirrorGrayLayout.margin);
      var left = Math.max(room.left + margin,
                          Math.round(room.middle - bounds[2] * MirrorGrayLayout.ratio() / 2));
      MirrorGrayLayout.move(form, left, room.top + margin);
      form.style.width = bounds[2] + 'px';
      form.style.height = bounds[3] + 'px';
      controls.canvases.forEach(MirrorGrayLayout.putCanvas);
      controls.buttons.forEach(function (button) {
        MirrorGrayLayout.putAt(button, button.mirrorGrayBounds);
      });
      form.style.fontSize = (form.mirrorGrayFontPixels || 0) + 'px';
      return 1;
    },

    // The room inside the margins.
    inside: function (room) {
      var margin = MirrorGrayLayout.atLeast(MirrorGrayLayout.margin);
      return { width: room.width - 2 * margin, height: room.height - 2 * margin };
    },

    // Of the arrangements, the one that shows the pictures largest in `room`.
    best: function (form, controls, room) {
      var buttonWidth = MirrorGrayLayout.buttonWidth(form, controls.buttons);
      var candidates = MirrorGrayLayout.arrangements(controls, buttonWidth, MirrorGrayLayout.inside(room));
      var best = null;
      candidates.forEach(function (candidate) {
        if (!best || candidate.scale > best.scale + 1e-9) best = candidate;
      });
      return best;
    },

    // Laid out for the viewport: the form's block fills the room, the pictures and the buttons
    // centred in it as the best arrangement has them. In device pixels throughout.
    arrangeForViewport: function (form, controls, room) {
      var margin = MirrorGrayLayout.atLeast(MirrorGrayLayout.margin);
      var gap = MirrorGrayLayout.atLeast(MirrorGrayLayout.gap);
      var size = MirrorGrayLayout.atLeast(MirrorGrayLayout.buttonSize);
      var buttonWidth = MirrorGrayLayout.buttonWidth(form, controls.buttons);
      var inner = MirrorGrayLayout.inside(room);
      var best = MirrorGrayLayout.best(form, controls, room);
      var scale = best.scale;
      MirrorGrayLayout.put(form, room.left, room.top, room.width, room.height);
      var sizes = controls.canvases.map(function (canvas) {
        return [MirrorGrayLayout.shownLength(canvas.mirrorGrayBounds[2], scale),
                MirrorGrayLayout.shownLength(canvas.mirrorGrayBounds[3], scale)];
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
      controls.canvases.forEach(function (canvas, i) {
        MirrorGrayLayout.put(canvas, x, y, sizes[i][0], sizes[i][1]);
        if (stacked) y += sizes[i][1] + gap;
        else x += sizes[i][0] + gap;
      });
      var buttonsLeft = inColumn ? left + picturesWidth + gap
                                 : left + Math.floor((totalWidth - buttonsWidth) / 2);
      var buttonsTop = inColumn ? top : top + picturesHeight + gap;
      controls.buttons.forEach(function (button, i) {
        MirrorGrayLayout.put(button, buttonsLeft + (i % perRow) * (width + gap),
                             buttonsTop + Math.floor(i / perRow) * (size + gap), width, size);
      });
      form.style.fontSize = '';
      return scale;
    },

    // The form at its own size only with its margins all round; a viewport with less room, even
    // one that holds the bare form, gets the layout for the viewport.
    fitsAsDefined: function (form, room) {
      var bounds = form.mirrorGrayBounds;
      var margins = 2 * MirrorGrayLayout.atLeast(MirrorGrayLayout.margin);
      return MirrorGrayLayout.atLeast(bounds[2]) + margins <= room.width &&
             MirrorGrayLayout.atLeast(bounds[3]) + margins <= room.height;
    },

    // Every form and its controls where the viewport has room for them. Draws nothing.
    arrange: function () {
      var forms = MirrorGrayElements.forms.filter(function (form) {
        return form.mirrorGrayBounds;
      });
      // Out of the way first: where the viewport has shrunk, the last layout overflows it, and
      // the scrollbars that brings would take room from this one, and stay unneeded after it.
      forms.forEach(function (form) {
        MirrorGrayLayout.putAt(form, [0, 0, 0, 0]);
      });
      var room = MirrorGrayLayout.room();
      forms.forEach(function (form) {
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
      return MirrorGrayLayout.ratio() * MirrorGrayLayout.scale;
    },
  },

  mirror_gray_place__deps: ['$MirrorGrayElements', '$MirrorGrayLayout'],
  mirror_gray_place: function (handle, left, top, width, height) {
    MirrorGrayElements.elements[handle].mirrorGrayBounds = [left, top, width, height];
    MirrorGrayLayout.arrange();
  },

  mirror_gray_set_look__deps: ['$MirrorGrayElements', '$MirrorGrayLayout'],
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
    MirrorGrayLayout.arrange();
  },

  mirror_gray_device_ratio__deps: ['$MirrorGrayLayout'],
  mirror_gray_device_ratio: function () {
    return MirrorGrayLayout.deviceRatio();
  },
});
