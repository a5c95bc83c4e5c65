// The page a web developer would write for the same job without WebAssembly, the yardstick of
// tools/bench-web: the picture as a PNG on a canvas at device resolution, the mirrors by the
// canvas's own transform, gray by a loop over the picture's pixels.
'use strict';

(function () {
  var ratio = window.devicePixelRatio;
  var picture = document.querySelector('canvas[data-shows="picture"]');
  var result = document.querySelector('canvas[data-shows="result"]');
  var image = new Image();

  function fit(canvas) {
    canvas.width = Math.round(canvas.clientWidth * ratio);
    canvas.height = Math.round(canvas.clientHeight * ratio);
    var context = canvas.getContext('2d');
    context.imageSmoothingEnabled = false;
    return context;
  }

  function mirrored(a, d) {
    var context = fit(result);
    context.setTransform(a, 0, 0, d, a < 0 ? result.width : 0, d < 0 ? result.height : 0);
    context.drawImage(image, 0, 0, result.width, result.height);
  }

  function gray() {
    var context = fit(result);
    var pixels = picture.getContext('2d').getImageData(0, 0, picture.width, picture.height);
    var data = pixels.data;
    for (var i = 0; i < data.length; i += 4) {
      var value = (data[i + 2] + 4 * data[i + 1] + 3 * data[i]) >> 3;
      data[i] = data[i + 1] = data[i + 2] = value;
    }
    context.putImageData(pixels, 0, 0);
  }

  var transforms = {
    MirrorLeftRight: function () { mirrored(-1, 1); },
    MirrorTopBottom: function () { mirrored(1, -1); },
    MirrorDiagonal: function () { mirrored(-1, -1); },
    ConvertToGray: gray,
  };
  image.onload = function () {
    fit(picture).drawImage(image, 0, 0, picture.width, picture.height);
    document.querySelectorAll('button[data-transform]').forEach(function (button) {
      button.addEventListener('click', transforms[button.dataset.transform]);
    });
  };
  image.src = 'picture.png';
})();
