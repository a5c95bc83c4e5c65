// The keyboard: the order that Tab follows through a form's buttons, on to the rest of the page
// as on any page, and the focus ring, shown once the keyboard is used as the desktops do.
mergeInto(LibraryManager.library, {
  $MirrorGrayKeys: {
    watching: false,

    // Keys alone that show no focus ring on a desktop either.
    quietKeys: ['Shift', 'Control', 'Meta'],

    watchKeyboard: function () {
      if (MirrorGrayKeys.watching) return;
      MirrorGrayKeys.watching = true;
      var root = document.documentElement;
      document.addEventListener('keydown', function (event) {
        if (MirrorGrayKeys.quietKeys.indexOf(event.key) < 0) root.dataset.keyboard = 'used';
      }, true);
    },

    // Focused so that Space and Enter press the first button at once, its ring not yet shown.
    focusFirst: function (form) {
      var stops = form.mirrorGrayTabStops || [];
      if (stops.length > 0) stops[0].focus({ focusVisible: false });
    },
  },

  mirror_gray_order_tab_stops__deps: ['$MirrorGrayElements'],
  mirror_gray_order_tab_stops: function (handle, buttons, count) {
    var form = MirrorGrayElements.elements[handle];
    var stops = [];
    for (var i = 0; i < count; ++i) {
      var stop = MirrorGrayElements.elements[HEAP32[(buttons >> 2) + i]];
      // The document's order is the order Tab follows.
      form.appendChild(stop);
      stops.push(stop);
    }
    form.mirrorGrayTabStops = stops;
  },
});
