// The pictures' canvases filled on the GPU: the picture goes up at its own size, with the picture
// column and row of each device column and row, and a shader fetches each device pixel's texel
// from them, never a blend. The processor then fills no device pixels and copies none to the
// canvas, which on a phone at ratio 3 are nine times the picture's. A canvas that starts empty,
// as a result area does, makes its context once start-up is over; one that starts with a
// picture, or finds no WebGL2, draws in 2D for good.
mergeInto(LibraryManager.library, {
  $MirrorGrayWebGL__deps: ['$MirrorGrayPictures', '$MirrorGrayLoop'],
  $MirrorGrayWebGL: {
    // Index textures are this many texels wide, so that no device size reaches a texture's limit.
    indexRow: 1024,

    vertexShader: '#version 300 es\n' +
      // One triangle that covers the whole canvas.
      'void main() {\n' +
      '  gl_Position = vec4(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0, 0.0, 1.0);\n' +
      '}\n',

    fragmentShader: '#version 300 es\n' +
      'precision highp float;\n' +
      'precision highp int;\n' +
      'precision highp sampler2D;\n' +
      'precision highp isampler2D;\n' +
      'uniform sampler2D picture;\n' +
      'uniform isampler2D columns;\n' +
      'uniform isampler2D rows;\n' +
      'uniform ivec2 shown;\n' +
      'uniform int deviceHeight;\n' +
      'out vec4 colour;\n' +
      'int sourceOf(isampler2D indices, int device) {\n' +
      '  return texelFetch(indices, ivec2(device & 1023, device >> 10), 0).r;\n' +
      '}\n' +
      'void main() {\n' +
      '  int x = int(gl_FragCoord.x);\n' +
      '  int y = deviceHeight - 1 - int(gl_FragCoord.y);\n' +
      '  if (x >= shown.x || y >= shown.y) {\n' +
      '    colour = vec4(0.0);\n' +
      '    return;\n' +
      '  }\n' +
      '  colour = texelFetch(picture, ivec2(sourceOf(columns, x), sourceOf(rows, y)), 0);\n' +
      '}\n',

    // Whether this browser's WebGL2 can draw the pictures, tried once on a canvas of its own: a
    // canvas that has given out a WebGL2 context can never draw in 2D again.
    works: function () {
      if (MirrorGrayWebGL.working === undefined) {
        var gl = document.createElement('canvas').getContext('webgl2');
        try {
          MirrorGrayWebGL.working = Boolean(gl && MirrorGrayWebGL.setUp(gl));
        } catch (error) {
          MirrorGrayWebGL.working = false;
        }
        var lose = gl && gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
      }
      return MirrorGrayWebGL.working;
    },

    // The canvas's GPU state, or null where it draws in 2D.
    stateOf: function (canvas) {
      if (canvas.mirrorGrayWebGL === undefined) {
        var gl = MirrorGrayWebGL.works() && canvas.getContext('webgl2', { alpha: true, premultipliedAlpha: true, antialias: false,
                                                depth: false, stencil: false, preserveDrawingBuffer: false });
        canvas.mirrorGrayWebGL = gl ? MirrorGrayWebGL.setUp(gl) : null;
        if (gl) {
          canvas.addEventListener('webglcontextlost', function (event) {
            event.preventDefault();
          });
          canvas.addEventListener('webglcontextrestored', function () {
            canvas.mirrorGrayWebGL = MirrorGrayWebGL.setUp(gl);
            MirrorGrayPictures.redraw(canvas);
          });
        }
      }
      return canvas.mirrorGrayWebGL;
    },

    // An empty area's context, made once the program runs and the frame that shows it is out,
    // so that neither the first picture nor the first press waits for the shader.
    prepareLater: function (canvas) {
      if (canvas.mirrorGrayWebGLPreparing) return;
      canvas.mirrorGrayWebGLPreparing = true;
      var afterFrame = function () {
        requestAnimationFrame(function () {
          if (!MirrorGrayLoop.running) {
            afterFrame();
            return;
          }
          setTimeout(function () {
            if (canvas.isConnected) MirrorGrayWebGL.stateOf(canvas);
          }, 0);
        });
      };
      afterFrame();
    },

    compile: function (gl, type, source) {
      var shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      return shader;
    },

    texture: function (gl, unit) {
      var texture = gl.createTexture();
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D, texture);
      // Integer textures are complete only unfiltered; the picture's must never blend.
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      return texture;
    },

    setUp: function (gl) {
      var program = gl.createProgram();
      gl.attachShader(program, MirrorGrayWebGL.compile(gl, gl.VERTEX_SHADER, MirrorGrayWebGL.vertexShader));
      gl.attachShader(program, MirrorGrayWebGL.compile(gl, gl.FRAGMENT_SHADER, MirrorGrayWebGL.fragmentShader));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS) && !gl.isContextLost()) {
        throw new Error('The picture shader does not link: ' + gl.getProgramInfoLog(program));
      }
      gl.useProgram(program);
      var state = {
        gl: gl,
        picture: MirrorGrayWebGL.texture(gl, 0),
        pictureSize: null,
        columns: MirrorGrayWebGL.texture(gl, 1),
        rows: MirrorGrayWebGL.texture(gl, 2),
        shown: gl.getUniformLocation(program, 'shown'),
        deviceHeight: gl.getUniformLocation(program, 'deviceHeight'),
      };
      gl.uniform1i(gl.getUniformLocation(program, 'picture'), 0);
      gl.uniform1i(gl.getUniformLocation(program, 'columns'), 1);
      gl.uniform1i(gl.getUniformLocation(program, 'rows'), 2);
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      // Something of the right kind is bound to each sampler before the first picture.
      MirrorGrayWebGL.uploadIndices(state, 1, state.columns, 0, 0);
      MirrorGrayWebGL.uploadIndices(state, 2, state.rows, 0, 0);
      gl.activeTexture(gl.TEXTURE0);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
      return state;
    },

    // `count` indices from `address` in the module's memory, in rows of indexRow texels.
    uploadIndices: function (state, unit, texture, address, count) {
      var gl = state.gl;
      var width = MirrorGrayWebGL.indexRow;
      var height = Math.max(1, Math.ceil(count / width));
      var texels = new Int32Array(width * height);
      if (count > 0) texels.set(HEAP32.subarray(address >> 2, (address >> 2) + count));
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.R32I, width, height, 0, gl.RED_INTEGER, gl.INT, texels);
    },

    uploadPicture: function (state, rgba, width, height) {
      var gl = state.gl;
      var pixels = HEAPU8.subarray(rgba, rgba + width * height * 4);
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, state.picture);
      var size = width + 'x' + height;
      if (state.pictureSize === size) {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      } else {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        state.pictureSize = size;
      }
    },
  },

  mirror_gray_canvas_scales__deps: ['$MirrorGrayElements', '$MirrorGrayWebGL'],
  mirror_gray_canvas_scales: function (handle, hasPicture) {
    var canvas = MirrorGrayElements.elements[handle];
    if (canvas.mirrorGrayWebGL === undefined) {
      // An empty area needs no context yet: a canvas given its size is transparent. A picture
      // that comes first is drawn in 2D, sooner than a context and its shader are ready.
      if (!hasPicture) return 1;
      canvas.mirrorGrayWebGL = null;
    }
    return canvas.mirrorGrayWebGL ? 1 : 0;
  },

  mirror_gray_draw_scaled__deps: ['$MirrorGrayElements', '$MirrorGrayPictures', '$MirrorGrayWebGL'],
  mirror_gray_draw_scaled: function (handle, rgba, width, height, columns, columnCount, rows, rowCount,
                                     deviceWidth, deviceHeight, hasPicture) {
    var canvas = MirrorGrayElements.elements[handle];
    var state = hasPicture || canvas.mirrorGrayWebGL ? MirrorGrayWebGL.stateOf(canvas) : null;
    if (!state) MirrorGrayWebGL.prepareLater(canvas);
    var gl = state && state.gl;
    if (canvas.width !== deviceWidth) canvas.width = deviceWidth;
    if (canvas.height !== deviceHeight) canvas.height = deviceHeight;
    // A lost context draws again once it is restored.
    if (gl && !gl.isContextLost() && deviceWidth > 0 && deviceHeight > 0) {
      if (width > 0 && height > 0) MirrorGrayWebGL.uploadPicture(state, rgba, width, height);
      MirrorGrayWebGL.uploadIndices(state, 1, state.columns, columns, columnCount);
      MirrorGrayWebGL.uploadIndices(state, 2, state.rows, rows, rowCount);
      gl.viewport(0, 0, deviceWidth, deviceHeight);
      gl.uniform2i(state.shown, columnCount, rowCount);
      gl.uniform1i(state.deviceHeight, deviceHeight);
      gl.drawArrays(gl.TRIANGLES, 0, 3);
    }
    MirrorGrayPictures.drawn(canvas, hasPicture);
  },
});
