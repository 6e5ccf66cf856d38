// The page's side of the web host (web_page.h): each import calls the
// function of the same name in Module.dialsiftPage, which the page provides.
mergeInto(LibraryManager.library, {
  dialsift_web_write: function (data, size) {
    Module['dialsiftPage'].write(HEAPU8.slice(data, data + size));
  },
  dialsift_web_columns: function () {
    return Module['dialsiftPage'].columns();
  },
  dialsift_web_rows: function () {
    return Module['dialsiftPage'].rows();
  },
  dialsift_web_take_resize: function () {
    return Module['dialsiftPage'].takeResize() ? 1 : 0;
  },
  dialsift_web_set_raw: function (raw) {
    Module['dialsiftPage'].setRaw(raw !== 0);
  },
  dialsift_web_read_key__deps: ['$Asyncify'],
  dialsift_web_read_key: function (milliseconds) {
    var page = Module['dialsiftPage'];
    // A byte already typed is taken at once, but never while the stack is
    // being restored after a wait: the byte that ended the wait is given
    // back then by handleSleep itself.
    if (Asyncify.state === Asyncify.State.Normal) {
      var byte = page.takeKey();
      if (byte >= 0) return byte;
      if (milliseconds === 0) return -3;
    }
    return Asyncify.handleSleep(function (wakeUp) {
      page.waitKey(milliseconds, wakeUp);
    });
  },
  dialsift_web_discard_keys: function () {
    Module['dialsiftPage'].discardKeys();
  },
  dialsift_web_take_break: function () {
    return Module['dialsiftPage'].takeBreak() ? 1 : 0;
  },
  dialsift_web_diagnostic: function (data, size) {
    Module['dialsiftPage'].diagnostic(HEAPU8.slice(data, data + size));
  },
});
