// The program's messages, one at a time in the page's modal dialog, never alert().
mergeInto(LibraryManager.library, {
  $MirrorGrayDialog__deps: ['$MirrorGrayLoop'],
  $MirrorGrayDialog: {
    messages: [],
    returnFocusTo: null,

    showNextMessage: function () {
      var dialog = document.getElementById('message');
      if (dialog.open || MirrorGrayDialog.messages.length === 0) return;
      document.getElementById('message-text').textContent = MirrorGrayDialog.messages.shift();
      // A click leaves a button unfocused in some browsers: the one pressed gets the focus back.
      MirrorGrayDialog.returnFocusTo = MirrorGrayLoop.pressing && MirrorGrayLoop.pressedButton ||
                                       document.activeElement;
      dialog.showModal();
      document.getElementById('message-ok').focus();
    },

    setUpMessages: function () {
      var dialog = document.getElementById('message');
      if (dialog.mirrorGrayReady) return;
      dialog.mirrorGrayReady = true;
      var ok = document.getElementById('message-ok');
      ok.addEventListener('click', function () {
        dialog.close();
      });
      // Modal in every browser: Tab stays on its one button, where Firefox would go on to its own
      // tab strip, and Escape and Enter close it wherever the focus is in it.
      dialog.addEventListener('keydown', function (event) {
        if (event.key === 'Tab') {
          event.preventDefault();
          ok.focus();
        } else if (event.key === 'Escape' || event.key === 'Enter') {
          event.preventDefault();
          dialog.close();
        }
      });
      dialog.addEventListener('close', function () {
        // Once the program is over, what it said stays on the page as text.
        if (MirrorGrayLoop.ended) {
          var notice = document.createElement('p');
          notice.className = 'notice';
          notice.textContent = document.getElementById('message-text').textContent;
          (document.querySelector('main') || document.body).appendChild(notice);
        }
        var back = MirrorGrayDialog.returnFocusTo;
        MirrorGrayDialog.returnFocusTo = null;
        if (back && back.isConnected && typeof back.focus === 'function') back.focus();
        MirrorGrayDialog.showNextMessage();
      });
    },
  },

  mirror_gray_show_message__deps: ['$MirrorGrayElements', '$MirrorGrayDialog'],
  mirror_gray_show_message: function (text) {
    MirrorGrayDialog.setUpMessages();
    MirrorGrayDialog.messages.push(MirrorGrayElements.text(text));
    MirrorGrayDialog.showNextMessage();
  },
});
