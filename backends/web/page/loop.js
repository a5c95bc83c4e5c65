// The form's loop, which is the browser's, and the presses that call into the program from it.
mergeInto(LibraryManager.library, {
  $MirrorGrayLoop__deps: ['$MirrorGrayPictures'],
  $MirrorGrayLoop: {
    running: false,
    pressing: false,
    ended: false,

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
                          '$MirrorGrayKeys', '$MirrorGrayLoop'],
  mirror_gray_run: function (handle) {
    var form = MirrorGrayElements.elements[handle];
    MirrorGrayLoop.running = true;
    // The form is laid out and its canvases drawn once, now that every control is there and
    // the buttons are in their tab order, which a phone's layout keeps.
    MirrorGrayLayout.reLayOut();
    MirrorGrayLayout.watchRatio();
    window.addEventListener('resize', MirrorGrayLayout.reLayOut);
    document.documentElement.dataset.program = 'running';
    MirrorGrayKeys.focusFirst(form);
    MirrorGrayPictures.markPictureShown();
  },

  mirror_gray_end_loop__deps: ['$MirrorGrayLayout', '$MirrorGrayLoop'],
  mirror_gray_end_loop: function (backend) {
    // Asked twice, or before the loop runs, it ends the loop once, as the guard expects.
    if (!MirrorGrayLoop.running) return;
    MirrorGrayLoop.running = false;
    window.removeEventListener('resize', MirrorGrayLayout.reLayOut);
    // Called from inside an event that the program handles: the program goes on once it is over.
    setTimeout(function () {
      Module['_web_backend_loop_ended'](backend);
    }, 0);
  },

  mirror_gray_ended__deps: ['$MirrorGrayLoop'],
  mirror_gray_ended: function () {
    MirrorGrayLoop.ended = true;
    document.documentElement.dataset.program = 'failed';
  },
});
