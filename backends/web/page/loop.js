// The loop that the program waits in while the browser's event loop runs, and the presses that
// call into it.
mergeInto(LibraryManager.library, {
  $MirrorGrayLoop__deps: ['$MirrorGrayPictures'],
  $MirrorGrayLoop: {
    running: false,
    pressing: false,
    ended: false,
    wakeUp: null,

    // The button last pressed, where the focus goes back to after a message.
    pressedButton: null,

    press: function (face, button) {
      MirrorGrayLoop.pressing = true;
      MirrorGrayLoop.pressedButton = button;
      try {
        Module['_web_backend_press'](face);
      } finally {
        MirrorGrayLoop.pressing = false;
      }
    },
  },

  mirror_gray_run__deps: ['$MirrorGrayElements', '$MirrorGrayLayout', '$MirrorGrayPictures',
                          '$MirrorGrayKeys', '$MirrorGrayLoop', '$Asyncify'],
  mirror_gray_run: function (handle) {
    return Asyncify.handleSleep(function (wakeUp) {
      var form = MirrorGrayElements.elements[handle];
      MirrorGrayLoop.wakeUp = wakeUp;
      MirrorGrayLoop.running = true;
      // The form is laid out and its canvases drawn once, now that every control is there and
      // the buttons are in their tab order, which a phone's layout keeps.
      MirrorGrayLayout.reLayOut();
      MirrorGrayLayout.watchRatio();
      window.addEventListener('resize', MirrorGrayLayout.reLayOut);
      document.documentElement.dataset.program = 'running';
      MirrorGrayKeys.focusFirst(form);
      MirrorGrayPictures.markPictureShown();
    });
  },

  mirror_gray_end_loop__deps: ['$MirrorGrayLayout', '$MirrorGrayLoop'],
  mirror_gray_end_loop: function () {
    var wakeUp = MirrorGrayLoop.wakeUp;
    MirrorGrayLoop.wakeUp = null;
    MirrorGrayLoop.running = false;
    window.removeEventListener('resize', MirrorGrayLayout.reLayOut);
    // Called from inside an event that the program handles: the loop goes on once it is over.
    if (wakeUp) setTimeout(wakeUp, 0);
  },

  mirror_gray_ended__deps: ['$MirrorGrayLoop'],
  mirror_gray_ended: function () {
    MirrorGrayLoop.ended = true;
    document.documentElement.dataset.program = 'failed';
  },
});
