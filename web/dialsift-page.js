// The page: drive C: (the files dropped or picked, kept in this page only),
// the 80 x 25 terminal and its C:\> prompt, which runs DIALSIFT afresh for
// each command (createDialsift, from dialsift.js) with the drive's files in
// its file system, and takes back what the run left there.
'use strict';

// Code page 437: the glyph of each byte, for TYPE and DIR.
const CP437 =
  '\u0020\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc' +
  '\u0020!"#$%&\u0027()*+,-./0123456789:;<=>?' +
  '@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\u005c]^_' +
  '`abcdefghijklmnopqrstuvwxyz{|}~\u2302' +
  '\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7\u00ea\u00eb\u00e8\u00ef\u00ee\u00ec\u00c4\u00c5\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9\u00ff\u00d6\u00dc\u00a2\u00a3\u00a5\u20a7\u0192' +
  '\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u00aa\u00ba\u00bf\u2310\u00ac\u00bd\u00bc\u00a1\u00ab\u00bb\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255d\u255c\u255b\u2510' +
  '\u2514\u2534\u252c\u251c\u2500\u253c\u255e\u255f\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u2567\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256b\u256a\u2518\u250c\u2588\u2584\u258c\u2590\u2580' +
  '\u03b1\u00df\u0393\u03c0\u03a3\u03c3\u00b5\u03c4\u03a6\u0398\u03a9\u03b4\u221e\u03c6\u03b5\u2229\u2261\u00b1\u2265\u2264\u2320\u2321\u00f7\u2248\u00b0\u2219\u00b7\u221a\u207f\u00b2\u25a0\u00a0'
;

// The PC's colours, in the order of the terminal's SGR colour numbers.
const THEME = {
  background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
  black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
  blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
  brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55',
  brightYellow: '#ffff55', brightBlue: '#5555ff', brightMagenta: '#ff55ff',
  brightCyan: '#55ffff', brightWhite: '#ffffff',
};

// ---- Drive C: name -> bytes; names are found whatever their case.
const drive = new Map();  // upper-cased name -> {name, bytes}

function findFile(name) { return drive.get(name.toUpperCase()); }

function putFile(name, bytes, changed = false) {
  drive.set(name.toUpperCase(), { name, bytes, changed });
}

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

function sortedFiles() {
  return [...drive.values()].sort((a, b) => (a.name.toUpperCase() < b.name.toUpperCase() ? -1 : 1));
}

// The PC's wildcards over whole names: * any run, ? one character; a
// pattern ending in ".*" also matches names with no dot.
function matches(pattern, name) {
  let p = pattern.toUpperCase();
  const n = name.toUpperCase();
  const re = (text) => new RegExp('^' + text.replace(/[.+^${}()|[\]\\]/g, '\\$&')
    .replace(/\*/g, '.*').replace(/\?/g, '.') + '$');
  if (p.endsWith('.*') && !n.includes('.') && re(p.slice(0, -2)).test(n)) return true;
  return re(p).test(n);
}

function withThousands(n) { return n.toLocaleString('en-US'); }

function showDrive() {
  const body = document.querySelector('#files tbody');
  body.textContent = '';
  let total = 0;
  for (const file of sortedFiles()) {
    total += file.bytes.length;
    const row = body.insertRow();
    row.insertCell().textContent = file.name;
    if (file.changed) {
      row.className = 'changed';
      row.title = 'Written by the last run';
    }
    const size = row.insertCell();
    size.className = 'size';
    size.textContent = withThousands(file.bytes.length);
    const actions = row.insertCell();
    const download = document.createElement('button');
    download.textContent = 'download';
    download.title = 'Save ' + file.name + ' on this computer';
    download.onclick = () => downloadFile(file);
    const remove = document.createElement('button');
    remove.textContent = 'remove';
    remove.onclick = () => { drive.delete(file.name.toUpperCase()); showDrive(); };
    actions.append(download, remove);
  }
  document.getElementById('total').textContent =
    drive.size + ' file(s), ' + withThousands(total) + ' bytes';
  term.focus();  // the keys go to the terminal again after a click on the drive
}

function downloadFile(file) {
  const url = URL.createObjectURL(new Blob([file.bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = file.name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// Files dropped or picked; a folder, which the drive cannot hold, is named
// in the terminal and left out.
async function addFiles(list) {
  for (const file of list) {
    try {
      putFile(file.name, new Uint8Array(await file.arrayBuffer()));
    } catch (error) {
      term.write('\r\n' + file.name + ' cannot be put on drive C: (a folder?)\r\n');
      if (!shell.running) shell.prompt();
    }
  }
  showDrive();
}

function addExamples() {
  for (const [name, hex] of Object.entries(window.dialsiftExamples || {})) {
    const bytes = new Uint8Array(hex.length / 2);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    putFile(name, bytes);
  }
  showDrive();
}

// ---- The terminal.
const term = new Terminal({
  cols: 80, rows: 25, scrollback: 200, convertEol: true, cursorBlink: true,
  fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace', fontSize: 16,
  theme: THEME, allowProposedApi: false,
});
term.open(document.getElementById('terminal'));
const encoder = new TextEncoder();

// What the program is given while it runs (src/platform/web/web_page.js).
const bridge = {
  raw: false, keys: [], waiter: null, timer: 0, breakTyped: false, resized: false,
  write(bytes) { term.write(bytes); },
  columns() { return term.cols; },
  rows() { return term.rows; },
  takeResize() { const r = this.resized; this.resized = false; return r; },
  setRaw(raw) { this.raw = raw; },
  takeKey() { return this.keys.length ? this.keys.shift() : -1; },
  waitKey(milliseconds, wakeUp) {
    this.waiter = wakeUp;
    if (milliseconds >= 0) {
      this.timer = setTimeout(() => { this.waiter = null; wakeUp(-3); }, milliseconds);
    }
  },
  discardKeys() { this.keys = []; },
  takeBreak() { const b = this.breakTyped; this.breakTyped = false; return b; },
  diagnostic(bytes) { term.write(bytes); term.write('\r\n'); },
  // Keys typed while the program runs: outside raw mode Ctrl-C is the break.
  typed(bytes) {
    for (const byte of bytes) {
      if (byte === 3 && !this.raw) this.breakTyped = true;
      else this.keys.push(byte);
    }
    if (this.waiter && this.keys.length) {
      const wakeUp = this.waiter;
      this.waiter = null;
      clearTimeout(this.timer);
      wakeUp(this.keys.shift());
    }
  },
  reset() { this.raw = false; this.keys = []; this.waiter = null; this.breakTyped = false; },
};
term.onResize(() => { bridge.resized = true; });

// Runs the program with the command tail; gives its exit status. The drive
// becomes what the run left in the program's file system.
// lastRun: how long the program took to start (the drive copied in
// included) and to run, in milliseconds.
let lastRun = null;
function runDialsift(tail) {
  return new Promise((resolve) => {
    bridge.reset();
    const begun = performance.now();
    let started = begun;
    const module = {
      onRuntimeInitialized: () => { started = performance.now(); },
      arguments: [tail],
      dialsiftPage: bridge,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      // Drive C: is the root of the program's file system. Emscripten's own
      // folders there hold nothing of the drive: /tmp and /home go, /dev and
      // /proc cannot be written, so that no file is written where the page
      // would never read it back.
      preRun: [() => {
        const fs = module.FS;
        for (const dir of ['/tmp', '/home/web_user', '/home']) {
          try { fs.rmdir(dir); } catch (error) { /* not there */ }
        }
        for (const dir of ['/dev', '/dev/shm', '/proc', '/proc/self']) {
          try { fs.chmod(dir, 0o555); } catch (error) { /* not there */ }
        }
        for (const file of drive.values()) fs.writeFile('/' + file.name, file.bytes);
      }],
    };
    const finish = (status) => {
      lastRun = { startMs: started - begun, runMs: performance.now() - started };
      try {
        const before = new Map(drive);
        drive.clear();
        for (const name of module.FS.readdir('/')) {
          const path = '/' + name;
          if (!module.FS.isFile(module.FS.stat(path).mode)) continue;
          const bytes = module.FS.readFile(path);
          const old = before.get(name.toUpperCase());
          putFile(name, bytes, !old || !sameBytes(old.bytes, bytes));
        }
      } catch (error) {
        console.error(error);
      }
      showDrive();
      resolve(status);
    };
    module.onExit = finish;
    module.onAbort = (what) => {
      term.write('\r\nThe program failed in this browser: ' + what + '\r\n');
      finish(255);
    };
    createDialsift(module);
  });
}

// ---- The C:\> prompt and its commands.
const shell = {
  line: '', history: [], back: 0, running: false, busy: false, done: 0, lastStatus: 0,
  prompt() { term.write('\r\nC:\\>'); this.line = ''; this.back = 0; },
  async execute(text) {
    const words = text.trim().split(/\s+/);
    const verb = (words[0] || '').toUpperCase();
    const rest = text.trim().slice(words[0] ? words[0].length : 0).trim();
    term.write('\r\n');
    if (verb === '') return;
    if (verb === 'DIALSIFT' || verb === 'DIALSIFT.EXE') {
      this.running = true;
      this.lastStatus = await runDialsift(text.trim().slice(words[0].length));
      this.running = false;
      window.dialsiftLastStatus = this.lastStatus;
      return;
    }
    switch (verb) {
      case 'DIR': return this.dir(rest || '*.*');
      case 'TYPE': return this.type(rest);
      case 'DEL': case 'ERASE': return this.del(rest);
      case 'CLS': term.clear(); term.write('\x1b[H\x1b[2J'); return;
      case 'VER': term.write('DIALSIFT 1.04 in a web page\r\n'); return;
      case 'HELP': case '?':
        term.write('DIALSIFT ...   runs the program (DIALSIFT --help says how)\r\n' +
                   'DIR [pattern]  lists the files of drive C:\r\n' +
                   'TYPE file      shows a file\r\n' +
                   'DEL pattern    removes files\r\n' +
                   'CLS            clears the screen\r\n');
        return;
    }
    if (/^[A-Z]:$/.test(verb)) {
      if (verb !== 'C:') term.write('Invalid drive: only C: is on this page\r\n');
      return;
    }
    term.write('Bad command or file name\r\n');
  },
  // The name without C:\ or C: in front; null for any other drive.
  local(name) {
    const m = /^([A-Za-z]):(.*)$/.exec(name);
    if (m && m[1].toUpperCase() !== 'C') return null;
    return (m ? m[2] : name).replace(/^[\\/]+/, '');
  },
  dir(pattern) {
    const local = this.local(pattern);
    if (local === null) { term.write('Invalid drive: only C: is on this page\r\n'); return; }
    const files = sortedFiles().filter((f) => matches(local || '*.*', f.name));
    term.write(' Volume in drive C is DIALSIFT\r\n Directory of C:\\\r\n\r\n');
    let total = 0;
    for (const f of files) {
      total += f.bytes.length;
      term.write(f.name.padEnd(24) + withThousands(f.bytes.length).padStart(14) + '\r\n');
    }
    if (files.length === 0) term.write('File not found\r\n');
    term.write(String(files.length).padStart(10) + ' file(s)' +
               withThousands(total).padStart(20) + ' bytes\r\n');
  },
  type(name) {
    const local = name ? this.local(name) : null;
    const file = local ? findFile(local) : undefined;
    if (!name) { term.write('Required parameter missing\r\n'); return; }
    if (!file) { term.write('File not found - ' + name + '\r\n'); return; }
    let text = '';
    for (const byte of file.bytes) {
      if (byte === 0x1a) break;  // Ctrl-Z ends a text file
      text += byte === 13 ? '\r' : byte === 10 ? '\n' : byte === 9 ? '\t' : CP437[byte];
    }
    term.write(text.replace(/\r?\n/g, '\r\n'));
    if (!text.endsWith('\n')) term.write('\r\n');
  },
  del(pattern) {
    const local = pattern ? this.local(pattern) : null;
    if (!pattern) { term.write('Required parameter missing\r\n'); return; }
    const files = local === null ? [] : sortedFiles().filter((f) => matches(local, f.name));
    if (files.length === 0) { term.write('File not found\r\n'); return; }
    for (const f of files) drive.delete(f.name.toUpperCase());
    showDrive();
  },
  // A key at the prompt: the line is edited here, as COMMAND.COM does.
  async key(data) {
    if (data === '\r') {
      const text = this.line;
      if (text.trim()) this.history.push(text);
      this.busy = true;
      await this.execute(text);
      this.prompt();
      this.busy = false;
      // Counted once the terminal has shown everything written before.
      term.write('', () => { this.done += 1; });
    } else if (data === '\x7f' || data === '\b') {
      if (this.line.length) { this.line = this.line.slice(0, -1); term.write('\b \b'); }
    } else if (data === '\x03') {
      term.write('^C');
      this.prompt();
    } else if (data === '\x1b[A' || data === '\x1b[B') {
      if (!this.history.length) return;
      this.back = Math.max(0, Math.min(this.history.length,
        this.back + (data === '\x1b[A' ? 1 : -1)));
      const text = this.back ? this.history[this.history.length - this.back] : '';
      term.write('\b \b'.repeat(this.line.length) + text);
      this.line = text;
    } else if (data === '\x1b') {
      term.write('\b \b'.repeat(this.line.length));
      this.line = '';
    } else if (!data.startsWith('\x1b')) {
      const text = [...data].filter((c) => c >= ' ' && c !== '\x7f').join('');
      this.line += text;
      term.write(text);
    }
  },
};

let queue = Promise.resolve();
term.onData((data) => {
  if (shell.running) { bridge.typed(encoder.encode(data)); return; }
  // One key at a time: a pasted line and its Enter keep their order.
  queue = queue.then(() => (shell.running ? bridge.typed(encoder.encode(data)) : shell.key(data)));
});

// ---- The drive's controls.
const drop = document.getElementById('drop');
drop.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (e) => {
  e.preventDefault();
  drop.classList.remove('over');
  addFiles(e.dataTransfer.files);
});
// A file dropped anywhere else is not opened by the browser instead.
window.addEventListener('dragover', (e) => e.preventDefault());
window.addEventListener('drop', (e) => e.preventDefault());
document.getElementById('pick').addEventListener('change', (e) => {
  addFiles(e.target.files).then(() => { e.target.value = ''; });
});
document.getElementById('examples').onclick = addExamples;

// For the page's tests: the drive and the last exit status.
window.dialsiftPage = {
  files: () => sortedFiles().map((f) => ({ name: f.name, size: f.bytes.length })),
  // A file's bytes as base64, null when the drive has none of the name.
  read: (name) => {
    const f = findFile(name);
    if (!f) return null;
    let text = '';
    for (let at = 0; at < f.bytes.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, f.bytes.subarray(at, at + 0x8000));
    }
    return btoa(text);
  },
  status: () => shell.lastStatus,
  busy: () => shell.busy,
  lastRun: () => lastRun,
  done: () => shell.done,  // the commands run
  // The PC colours of a row's cells (1-based), as "foreground/background"
  // palette numbers, the default colours as "-".
  colours: (row) => {
    const buffer = term.buffer.active;
    const line = buffer.getLine(buffer.viewportY + row - 1);
    const colours = [];
    for (let x = 0; line && x < term.cols; ++x) {
      const cell = line.getCell(x);
      colours.push((cell.isFgPalette() ? cell.getFgColor() : '-') + '/' +
                   (cell.isBgPalette() ? cell.getBgColor() : '-'));
    }
    return colours;
  },
  screen: () => {
    const buffer = term.buffer.active;
    const rows = [];
    for (let y = 0; y < term.rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      rows.push(line ? line.translateToString(true).replace(/ +$/, '') : '');
    }
    return rows.join('\n');
  },
};

showDrive();
term.write('DIALSIFT 1.04 in a web page. Type HELP for the commands.\r\n');
shell.prompt();
term.focus();
