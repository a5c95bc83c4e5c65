// The page's elements that the program's controls are: made, named, removed, and known to the
// C++ by handles. Page.h declares these functions to it.
mergeInto(LibraryManager.library, {
  $MirrorGrayElements: {
    elements: [null],
    forms: [],

    // The UTF-8 string that ends with a zero byte at `address`. Decoded here: emscripten
    // versions differ in which of their helpers a library can use.
    text: function (address) {
      var end = address;
      while (HEAPU8[end]) ++end;
      return new TextDecoder().decode(HEAPU8.subarray(address, end));
    },

    // The element `name` that the page shows from the start inside `parent` (index.html has the
    // form's markup, written at build time), or a new one.
    shown: function (name, tag, parent) {
      var id = MirrorGrayElements.text(name);
      var element = parent.querySelector('#' + CSS.escape(id));
      if (!element || element.localName !== tag) {
        element = document.createElement(tag);
        element.id = id;
      }
      return element;
    },

    add: function (element) {
      MirrorGrayElements.elements.push(element);
      return MirrorGrayElements.elements.length - 1;
    },

    isForm: function (element) {
      return MirrorGrayElements.forms.indexOf(element) >= 0;
    },

    // Every element of every form that is there still.
    each: function (visit) {
      MirrorGrayElements.elements.forEach(function (element) {
        if (element) visit(element);
      });
    },
  },

  mirror_gray_make_form__deps: ['$MirrorGrayElements', '$MirrorGrayKeys'],
  mirror_gray_make_form: function (name) {
    var form = MirrorGrayElements.shown(name, 'div', document);
    form.className = 'form';
    form.lang = 'ko';
    MirrorGrayElements.forms.push(form);
    MirrorGrayKeys.watchKeyboard();
    // In the page's main landmark, where a screen reader finds the program.
    if (!form.parentNode) (document.querySelector('main') || document.body).appendChild(form);
    return MirrorGrayElements.add(form);
  },

  mirror_gray_make_canvas__deps: ['$MirrorGrayElements', '$MirrorGrayPictures'],
  mirror_gray_make_canvas: function (form, name, face) {
    var canvas = MirrorGrayElements.shown(name, 'canvas', MirrorGrayElements.elements[form]);
    canvas.mirrorGrayFace = face;
    canvas.width = 0;
    canvas.height = 0;
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', 'No picture');
    MirrorGrayElements.elements[form].appendChild(canvas);
    MirrorGrayPictures.observeCanvas(canvas);
    return MirrorGrayElements.add(canvas);
  },

  mirror_gray_make_button__deps: ['$MirrorGrayElements', '$MirrorGrayLoop'],
  mirror_gray_make_button: function (form, name, face) {
    var button = MirrorGrayElements.shown(name, 'button', MirrorGrayElements.elements[form]);
    button.type = 'button';
    button.addEventListener('click', function () {
      MirrorGrayLoop.press(face, button);
    });
    MirrorGrayElements.elements[form].appendChild(button);
    return MirrorGrayElements.add(button);
  },

  mirror_gray_remove__deps: ['$MirrorGrayElements', '$MirrorGrayPictures'],
  mirror_gray_remove: function (handle) {
    var element = MirrorGrayElements.elements[handle];
    MirrorGrayElements.elements[handle] = null;
    if (!element) return;
    MirrorGrayPictures.forget(element);
    MirrorGrayElements.forms = MirrorGrayElements.forms.filter(function (form) {
      return form !== element;
    });
    element.remove();
  },

  mirror_gray_set_text__deps: ['$MirrorGrayElements'],
  mirror_gray_set_text: function (handle, text) {
    MirrorGrayElements.elements[handle].textContent = MirrorGrayElements.text(text);
  },

  mirror_gray_set_title__deps: ['$MirrorGrayElements'],
  mirror_gray_set_title: function (title) {
    document.title = MirrorGrayElements.text(title);
  },
});
