// The keyboard: the order that Tab follows through a form's buttons, and where the focus goes.
mergeInto(LibraryManager.library, {
  $MirrorGrayKeys: {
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

    focusFirst: function (form) {
      var stops = form.mirrorGrayTabStops || [];
      if (stops.length > 0) stops[0].focus();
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
