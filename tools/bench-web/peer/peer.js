// The page a web developer would write for the same job without WebAssembly, the yardstick of
// tools/bench-web: the picture as a PNG on a canvas at device resolution, the mirrors by the
// canvas's own transform, gray by a loop over the picture's pixels.
'use strict';

(function () {
  var ratio = window.devicePixelRatio;
  var picture = document.getElementById('Image1');
  var result = document.getElementById('Image2');
  var image = new Image();

  function fit(canvas) {
    canvas.width = Math.round(336 * ratio);
    canvas.height = Math.round(391 * ratio);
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

  var presses = {
    Button1: function () { mirrored(-1, 1); },
    Button2: function () { mirrored(1, -1); },
    Button3: function () { mirrored(-1, -1); },
    Button4: gray,
  };
  image.onload = function () {
    fit(picture).drawImage(image, 0, 0, picture.width, picture.height);
    Object.keys(presses).forEach(function (id) {
      document.getElementById(id).addEventListener('click', presses[id]);
    });
  };
  image.src = 'picture.png';
})();
