// The page in a real browser (Debian's chromium, headless, driven by
// puppeteer-core): files put on drive C: as a user does, commands typed at
// the C:\> prompt key by key, and what the runs leave compared byte for byte
// with the POSIX program's on the same files.
//   node --no-experimental-fetch page_test.mjs <page folder> <POSIX dialsift>
//        <node_modules> <output folder>
// The output folder receives the screenshot and the timings.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [pageDir, nativeGiven, modules, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: page_test.mjs <page folder> <POSIX dialsift> <node_modules> <output folder>');
  process.exit(2);
}
const nativeProgram = path.resolve(nativeGiven);
const puppeteer = createRequire(path.join(path.resolve(modules), 'x.js'))('puppeteer-core');
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const examples = path.join(source, 'examples');
// The 13 historic lists of tests/fixtures/historic, each with its exchange list.
const lists = path.resolve(source, process.env.DIALSIFT_LISTS || 'tests/fixtures/historic');
fs.mkdirSync(outDir, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'dialsift-page-'));

// ---- The POSIX program's run in a folder of its own: the files it leaves.
function nativeRun(files, args) {
  const dir = fs.mkdtempSync(path.join(scratch, 'native-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  let status = 0;
  const started = process.hrtime.bigint();
  try {
    execFileSync(nativeProgram, args, { cwd: dir, stdio: ['ignore', 'ignore', 'ignore'] });
  } catch (error) {
    status = error.status;
  }
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  const left = {};
  for (const name of fs.readdirSync(dir)) left[name] = fs.readFileSync(path.join(dir, name));
  fs.rmSync(dir, { recursive: true, force: true });
  return { status, files: left, ms };
}

// The POSIX program's screen on an 80 x 25 terminal (tmux) with the same
// files. steps: [text, keys...] each: once a row shows the text, its rows
// are kept and the keys (tmux's names) typed. Gives the rows kept at each
// step (shown) and once the program has ended (ended).
const shellQuoted = (text) => "'" + text.replace(/'/g, "'\\''") + "'";
async function tmuxScreen(files, args, steps = []) {
  const dir = fs.mkdtempSync(path.join(scratch, 'tmux-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  fs.writeFileSync(path.join(dir, 'run.sh'), 'cd ' + shellQuoted(dir) + '\n' + shellQuoted(nativeProgram) +
                   ' ' + args.map(shellQuoted).join(' ') + '\necho "rc=$?"\nexec sleep 600\n');
  const tmux = (...words) => execFileSync('tmux', ['-L', 'dialsift-page-' + process.pid, ...words],
                                          { encoding: 'utf8' });
  const capture = () => tmux('capture-pane', '-p', '-t', 'main').split('\n').slice(0, 25)
    .map((row) => row.replace(/ +$/, ''));
  const waitRows = async (text) => {
    for (const deadline = Date.now() + 30000; Date.now() < deadline; await sleep(20)) {
      const rows = capture();
      if (rows.some((row) => row.includes(text))) return rows;
    }
    throw new Error('the POSIX program never showed ' + text + '\n' + capture().join('\n'));
  };
  tmux('-f', '/dev/null', 'new-session', '-d', '-x', '80', '-y', '25', '-s', 'main',
       'sh ' + shellQuoted(path.join(dir, 'run.sh')));
  try {
    const shown = [];
    for (const [text, ...keys] of steps) {
      shown.push(await waitRows(text));
      for (const key of keys) {
        await sleep(text.startsWith('Hit any key') ? 600 : 50);  // past the pause of a key wait
        tmux('send-keys', '-t', 'main', key);
      }
    }
    return { shown, ended: await waitRows('rc=') };
  } finally {
    tmux('kill-server');
  }
}
// The rows the program drew: those above the shell's "rc=" line.
function drawn(rows) {
  const end = rows.findIndex((row) => row.startsWith('rc='));
  return rows.slice(0, end < 0 ? rows.length : end);
}
function expectSameRows(actual, expected, what) {
  for (let i = 0; i < expected.length; ++i) {
    expectEqual(actual[i], expected[i], what + ', row ' + (i + 1));
  }
}

function filesOf(dir, names) {
  const files = {};
  for (const name of names) files[name] = fs.readFileSync(path.join(dir, name));
  return files;
}

// ---- The page.
const browser = await puppeteer.launch({
  executablePath: process.env.DIALSIFT_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // Chromium's sandbox refuses to run as root; as any other user it stays on.
  // A container's /dev/shm is often too small for it.
  args: ['--disable-dev-shm-usage', ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
const page = await browser.newPage();
await page.setViewport({ width: 1400, height: 720 });
const requests = [];
page.on('request', (request) => requests.push(request.url()));
const pageErrors = [];
page.on('pageerror', (error) => pageErrors.push(error.message));
const downloads = path.join(scratch, 'downloads');
fs.mkdirSync(downloads);
const session = await page.createCDPSession();
await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const screen = () => page.evaluate(() => window.dialsiftPage.screen());
const rows = async () => (await screen()).split('\n');
const status = () => page.evaluate(() => window.dialsiftPage.status());
const running = () => page.evaluate(() => window.dialsiftPage.busy());
async function driveFile(name) {
  const text = await page.evaluate((n) => window.dialsiftPage.read(n), name);
  return text === null ? null : Buffer.from(text, 'base64');
}

async function waitFor(condition, what, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > deadline) throw new Error('gave up waiting for ' + what + '\n' + (await screen()));
    await sleep(20);
  }
}
const waitForText = (text) => waitFor(async () => (await screen()).includes(text), JSON.stringify(text));

// Keys as a user types them: text, or named keys in braces ({Left}, {Enter}).
async function keys(text) {
  await page.focus('.xterm-helper-textarea');
  for (const part of text.split(/(\{[A-Za-z-]+\})/)) {
    if (!part) continue;
    const named = /^\{(.+)\}$/.exec(part);
    if (!named) {
      await page.keyboard.type(part);
    } else if (named[1] === 'C-c') {
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyC');
      await page.keyboard.up('Control');
    } else {
      const name = { Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Esc: 'Escape' }[named[1]];
      await page.keyboard.press(name || named[1]);
    }
  }
}

// A command at the C:\> prompt, through its end; the time it took.
async function command(text) {
  await waitFor(async () => !(await running()), 'the prompt');
  const done = await page.evaluate(() => window.dialsiftPage.done());
  const started = Date.now();
  await keys(text + '{Enter}');
  await waitFor(async () => (await page.evaluate(() => window.dialsiftPage.done())) > done,
                'the end of ' + text, 120);
  return Date.now() - started;
}

// Puts files on the drive through the file picker.
async function pick(paths) {
  const input = await page.$('#pick');
  await input.uploadFile(...paths);
  const names = paths.map((p) => path.basename(p));
  await waitFor(async () => {
    const files = await page.evaluate(() => window.dialsiftPage.files().map((f) => f.name));
    return names.every((n) => files.includes(n));
  }, 'the picked files');
}

async function clearDrive() {
  await command('DEL *.*');
}

// ---- The tests.
const results = [];
async function test(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push([name, null]);
    console.log('ok      ' + name + ' (' + (Date.now() - started) + ' ms)');
  } catch (error) {
    results.push([name, error]);
    console.log('FAILED  ' + name + '\n' + (error.stack || error));
    // A program left waiting for a key ends, so that the next test starts
    // at the prompt.
    for (let i = 0; i < 3 && (await running()); ++i) {
      await keys('{C-c}{Enter}');
      await sleep(700);
      await keys('x');
    }
  }
}
function expectEqual(actual, expected, what) {
  if (actual !== expected) {
    throw new Error(what + ': ' + JSON.stringify(actual) + ' instead of ' + JSON.stringify(expected));
  }
}
function expectSameBytes(actual, expected, what) {
  if (!actual || !expected || Buffer.compare(actual, expected) !== 0) {
    throw new Error(what + ' differs: ' + (actual ? actual.length : 'missing') + ' bytes, ' +
                    (expected ? expected.length : 'missing') + ' from the POSIX program');
  }
}
const timings = {};

const pageUrl = pathToFileURL(path.resolve(pageDir, 'index.html')).href;
await test('The page opens from the disk and asks nothing of the network', async () => {
  const started = Date.now();
  await page.goto(pageUrl, { waitUntil: 'load' });
  await waitForText('C:\\>');
  timings.pageStartMs = Date.now() - started;
  const outside = requests.filter((u) => !/^(file|data|blob):/.test(u));
  expectEqual(outside.length, 0, 'requests off the machine (' + outside.join(' ') + ')');
});

const exampleNames = ['DENVER.LST', 'FRONTRNG.LST', 'METRO.LST', 'LOCAL.TXT'];
await test('The README example: dropped files, the listing and DIALSIFT.FON downloaded', async () => {
  // The examples dropped on the drive as a browser drops files.
  await page.evaluate((files) => {
    const transfer = new DataTransfer();
    for (const [name, bytes] of files) transfer.items.add(new File([new Uint8Array(bytes)], name));
    document.getElementById('drop').dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, exampleNames.map((n) => [n, Array.from(fs.readFileSync(path.join(examples, n)))]));
  await waitFor(async () => (await page.evaluate(() => window.dialsiftPage.files().length)) === 4,
                'the dropped files');
  timings.readmeExampleMs = await command('DIALSIFT 303 LOCAL.TXT *.LST OUT.TXT S TELIX');
  timings.readmeExampleRun = await page.evaluate(() => window.dialsiftPage.lastRun());
  expectEqual(await status(), 0, 'exit status');
  const r = await rows();
  expectEqual(r[0], 'BBS local board finder.  Version 1.04ß', 'row 1');
  expectEqual(r[1], 'Finds the boards in your BBS lists that are a local call.', 'row 2');
  expectEqual(r[3], 'Number of boards found : 17', 'row 4');
  expectEqual(r[5], '[END OF RUN]', 'row 6');
  expectEqual(r[8], 'C:\\>', 'the prompt below the screen');
  const posix = await tmuxScreen(filesOf(examples, exampleNames),
                                 ['303', 'LOCAL.TXT', '*.LST', 'OUT.TXT', 'S', 'TELIX']);
  expectSameRows(r, drawn(posix.ended), 'the screen of the POSIX program');
  // The PC's colours: the banner bright white on blue, the count's words
  // bright green, [END OF RUN] yellow.
  const colours = (row) => page.evaluate((n) => window.dialsiftPage.colours(n), row);
  expectEqual((await colours(1)).every((c) => c === '15/4'), true, 'the banner\'s colours');
  expectEqual((await colours(4))[0], '10/0', 'the colours of "Number of boards found"');
  expectEqual((await colours(6))[0], '11/0', 'the colours of [END OF RUN]');
  const native = nativeRun(filesOf(examples, exampleNames),
                           ['303', 'LOCAL.TXT', '*.LST', 'OUT.TXT', 'S', 'TELIX']);
  for (const name of ['OUT.TXT', 'dialsift.fon']) {
    const button = await page.evaluateHandle((n) => [...document.querySelectorAll('#files tr')]
      .find((row) => row.cells[0] && row.cells[0].textContent === n).querySelector('button'), name);
    await button.click();
    const file = path.join(downloads, name);
    await waitFor(() => fs.existsSync(file) && native.files[name] &&
                        fs.statSync(file).size === native.files[name].length, 'the download of ' + name);
    expectSameBytes(fs.readFileSync(file), native.files[name], 'downloaded ' + name);
  }
  await page.screenshot({ path: path.join(outDir, 'page.png') });
});

await test('DIR, TYPE and DEL work on the drive; --help is the page\'s own', async () => {
  await command('DIR *.LST');
  let text = await screen();
  if (!/3 file\(s\)\s+3,322 bytes/.test(text)) throw new Error('DIR:\n' + text);
  await command('CLS');
  await command('TYPE LOCAL.TXT');
  text = await screen();
  if (!text.includes('555\n556\n321')) throw new Error('TYPE:\n' + text);
  await command('DEL OUT.TXT');
  expectEqual(await driveFile('OUT.TXT'), null, 'OUT.TXT after DEL');
  await command('A:');
  if (!(await screen()).includes('Invalid drive: only C: is on this page')) throw new Error('A: was taken');
  await command('CLS');
  // The root of C: is where .. ends, as on the PC.
  await command('DIALSIFT 303 LOCAL.TXT C:\\..\\..\\*.LST OUT.TXT N');
  const above = await driveFile('OUT.TXT');
  await command('DEL OUT.TXT');
  await command('DIALSIFT 303 LOCAL.TXT *.LST OUT.TXT N');
  expectSameBytes(above, await driveFile('OUT.TXT'), 'the listing of C:\\..\\..\\*.LST');
  // No shell: a leading ~ is part of the name, as on the PC.
  await command('DIALSIFT 303 LOCAL.TXT *.LST ~OUT.TXT N');
  expectEqual((await driveFile('~OUT.TXT')) !== null, true, 'the listing ~OUT.TXT');
  await command('DEL ~OUT.TXT');
  await command('CLS');
  await command('DIALSIFT --help');
  text = await screen();
  if (!text.includes('drive C: in this page') || /[Qq]uote/.test(text)) throw new Error('help:\n' + text);
  expectEqual(await status(), 0, 'the status of --help');
});

// The 13 shared lists, each with its exchange list and area code, in both modes.
const manifest = fs.readFileSync(path.join(lists, 'MANIFEST.tsv'), 'latin1').split('\n').slice(1)
  .filter((line) => line.trim()).map((line) => line.split('\t'))
  .map(([file, , , codes]) => ({ list: file, local: file.replace(/\.lst$/, '.local.txt'),
                                 area: /\d{3}/.exec(codes)[0] }));
await test('The 13 shared lists in normal and smart TELIX mode agree with the POSIX program', async () => {
  if (manifest.length !== 13) throw new Error(manifest.length + ' lists in the manifest');
  await command('CLS');
  await clearDrive();
  await pick(manifest.flatMap((m) => [path.join(lists, m.list), path.join(lists, m.local)]));
  for (const m of manifest) {
    for (const mode of [['N'], ['S', 'TELIX']]) {
      const args = [m.area, m.local, m.list, 'OUT.TXT', ...mode];
      await command('DEL OUT.TXT');
      await command('DEL DIALSIFT.FON');
      await command('DIALSIFT ' + args.join(' '));
      const native = nativeRun(filesOf(lists, [m.list, m.local]), args);
      expectEqual(await status(), native.status, m.list + ' ' + mode.join(' ') + ' status');
      const posix = await tmuxScreen(filesOf(lists, [m.list, m.local]), args);
      expectSameRows(await rows(), drawn(posix.ended), m.list + ' ' + mode.join(' ') + ' screen');
      expectSameBytes(await driveFile('OUT.TXT'), native.files['OUT.TXT'], m.list + ' listing');
      if (mode.length > 1) {
        expectSameBytes(await driveFile('dialsift.fon'), native.files['dialsift.fon'],
                        m.list + ' dialsift.fon');
      } else {
        expectEqual(await driveFile('dialsift.fon'), null, 'a dialing directory without TELIX');
      }
    }
  }
});

await test('The prompts are edited with the editing keys', async () => {
  await command('CLS');
  await clearDrive();
  await pick(exampleNames.map((n) => path.join(examples, n)));
  await keys('DIALSIFT [INPUT] [INPUT] [INPUT] [INPUT] N{Enter}');
  await waitForText('Enter the Area Code :');
  await keys('33{Left}0{Enter}');
  await waitForText('Enter the local prefix filename :');
  await keys('XLOCAL.TXTY{Home}{Delete}{End}{Backspace}{Enter}');
  await waitForText('Enter the Source filename :');
  await keys('garbage');
  await waitForText('Enter the Source filename : garbage');
  await keys('{Esc}');
  await sleep(200);  // lets the lone ESC count as the Esc key
  await keys('*.LST{Enter}');
  await waitForText('Enter the Destination filename :');
  await keys('xut.txt{Home}{Insert}o{Enter}');
  await waitFor(async () => !(await running()), 'the end of the run');
  expectEqual(await status(), 0, 'exit status');
  const native = nativeRun(filesOf(examples, exampleNames), ['303', 'LOCAL.TXT', '*.LST', 'out.txt', 'N']);
  expectSameBytes(await driveFile('out.txt'), native.files['out.txt'], 'the listing');
  const names = await page.evaluate(() => window.dialsiftPage.files().map((f) => f.name));
  if (!names.includes('out.txt') || names.includes('xut.txt')) throw new Error('created ' + names);
});

await test('Ctrl-C at a prompt is *Break*, then the key wait, and status 0', async () => {
  await command('CLS');
  await command('DEL OUT.TXT');
  await keys('DIALSIFT [INPUT] LOCAL.TXT *.LST OUT.TXT N{Enter}');
  await waitForText('Enter the Area Code :');
  await keys('30{C-c}');
  await waitForText('Hit any key to return to system');
  const r = await rows();
  expectEqual(r[0], 'Enter the Area Code : 30*Break*', 'row 1');
  expectEqual(r[1], 'Hit any key to return to system', 'row 2');
  const posix = await tmuxScreen(filesOf(examples, exampleNames),
                                 ['[INPUT]', 'LOCAL.TXT', '*.LST', 'OUT.TXT', 'N'],
                                 [['Enter the Area Code :', '3', '0', 'C-c'],
                                  ['Hit any key to return to system', 'x']]);
  expectSameRows(r, posix.shown[1], 'the POSIX program after *Break*');
  await sleep(600);  // past the pause before a key counts
  expectEqual(await running(), true, 'the key wait');
  await keys('x');
  await waitFor(async () => !(await running()), 'the end of the run');
  expectEqual(await status(), 0, 'exit status');
  expectEqual(await driveFile('OUT.TXT'), null, 'a listing');
});

await test('An error stop shows its line and waits for a key; the cause below it', async () => {
  await command('CLS');
  fs.writeFileSync(path.join(scratch, 'B.LST'), 'x'.repeat(40000) + '\r\n');
  await pick([path.join(scratch, 'B.LST')]);
  await keys('DIALSIFT 303 LOCAL.TXT *.LST OUT.TXT N{Enter}');
  await waitForText('Hit any key to return to system');
  let r = await rows();
  expectEqual(r[0], 'BBS local board finder.  Version 1.04ß', 'row 1');
  expectEqual(r[23], 'MODE : Normal mode', 'the status line');
  const wait = r.indexOf('Hit any key to return to system');
  expectEqual(r[wait - 4], '-'.repeat(80), 'the header of the list of the stop');
  expectEqual(r[wait - 5], 'SOURCE FILE - B.LST', 'the list of the stop');
  if (!/^Line too long in module DIALSIFT at address [0-9A-F]{4}:[0-9A-F]{4}$/.test(r[wait - 2])) {
    throw new Error('the stop line: ' + r[wait - 2]);
  }
  await sleep(600);
  expectEqual(await running(), true, 'the key wait');
  const inputs = { ...filesOf(examples, exampleNames), ...filesOf(scratch, ['B.LST']) };
  const posix = await tmuxScreen(inputs, ['303', 'LOCAL.TXT', '*.LST', 'OUT.TXT', 'N'],
                                 [['Hit any key to return to system', 'Up']]);
  expectSameRows(r, posix.shown[0], 'the key wait of the POSIX program');
  await keys('{Up}');
  await waitFor(async () => !(await running()), 'the end of the run');
  expectEqual(await status(), 255, 'exit status');
  r = await rows();
  if (!r.includes('dialsift: Line too long: B.LST')) throw new Error('no cause:\n' + r.join('\n'));
  expectSameRows(r, drawn(posix.ended), 'the end of the POSIX program');
  const native = nativeRun({ ...filesOf(examples, exampleNames), 'B.LST': fs.readFileSync(path.join(scratch, 'B.LST')) },
                           ['303', 'LOCAL.TXT', '*.LST', 'OUT.TXT', 'N']);
  expectEqual(native.status, 255, 'the POSIX status');
  expectSameBytes(await driveFile('OUT.TXT'), native.files['OUT.TXT'], 'the listing kept');
  await command('DEL B.LST');
});

await test('A drive other than C: is "Device unavailable", as on a POSIX host', async () => {
  await command('CLS');
  await keys('DIALSIFT 303 LOCAL.TXT D:\\*.LST OUT.TXT N{Enter}');
  await waitForText('Hit any key to return to system');
  const r = await rows();
  const posix = await tmuxScreen(filesOf(examples, exampleNames),
                                 ['303', 'LOCAL.TXT', 'D:\\*.LST', 'OUT.TXT', 'N'],
                                 [['Hit any key to return to system', 'x']]);
  expectSameRows(r, posix.shown[0], 'the key wait of the POSIX program');
  if (!r.some((row) => row.startsWith('Device unavailable in module DIALSIFT'))) {
    throw new Error('no stop line:\n' + r.join('\n'));
  }
  await sleep(600);
  await keys('x');
  await waitFor(async () => !(await running()), 'the end of the run');
  expectEqual(await status(), 255, 'exit status');
});

await test('No listing is written where the page would not read it back', async () => {
  for (const [folder, message] of [['TMP', 'Path not found'], ['DEV', 'Path/File access error']]) {
    await command('CLS');
    await keys('DIALSIFT 303 LOCAL.TXT *.LST C:\\' + folder + '\\OUT.TXT N{Enter}');
    await waitForText('Hit any key to return to system');
    if (!(await screen()).includes(message + ' in module DIALSIFT')) throw new Error(folder + ':\n' + (await screen()));
    await sleep(600);
    await keys('x');
    await waitFor(async () => !(await running()), 'the end of the run');
    expectEqual(await status(), 255, folder + ' exit status');
  }
  // Standard error names the file as the PC writes it.
  if (!(await screen()).includes('dialsift: Path/File access error: C:\\dev\\OUT.TXT: ')) {
    throw new Error('the diagnostic line:\n' + (await screen()));
  }
});

await test('A list given as the listing is left as it is, with no advice to quote', async () => {
  await command('CLS');
  await keys('DIALSIFT 303 LOCAL.TXT DENVER.LST METRO.LST N{Enter}');
  await waitForText('Hit any key to return to system');
  await sleep(600);
  await keys('x');
  await waitFor(async () => !(await running()), 'the end of the run');
  expectEqual(await status(), 255, 'exit status');
  const text = await screen();
  if (!text.includes('File already exists in module DIALSIFT') || /quote/i.test(text)) {
    throw new Error('the stop:\n' + text);
  }
  expectSameBytes(await driveFile('METRO.LST'), fs.readFileSync(path.join(examples, 'METRO.LST')),
                  'METRO.LST');
});

// A 20 MB list of the shared lists over and over: the speed of the scan in
// the page; then, with the browser's CPU slowed down, Ctrl-C in mid-scan.
const big = path.join(scratch, 'BIG.LST');
{
  const all = manifest.map((m) => fs.readFileSync(path.join(lists, m.list)).filter((b) => b !== 0x1a));
  const one = Buffer.concat(all.map((b) => Buffer.from(b)));
  const bytes = Buffer.alloc(20 * 1024 * 1024);
  for (let at = 0; at < bytes.length; at += one.length) one.copy(bytes, at);
  fs.writeFileSync(big, bytes);
}
await test('A 20 MB list: the page agrees with the POSIX program (and how long each takes)', async () => {
  await command('CLS');
  await clearDrive();
  const local = path.join(lists, '03-utah-801.local.txt');
  await pick([big, local]);
  const args = ['801', '03-utah-801.local.txt', 'BIG.LST', 'OUT.TXT', 'S', 'TELIX'];
  const times = [];
  for (let i = 0; i < 3; ++i) {
    await command('DEL OUT.TXT');
    const commandMs = await command('DIALSIFT ' + args.join(' '));
    times.push({ commandMs, ...(await page.evaluate(() => window.dialsiftPage.lastRun())) });
  }
  timings.page20Mb = times.map((t) => Object.fromEntries(Object.entries(t).map(([k, v]) => [k, Math.round(v)])));
  const inputs = { ...filesOf(scratch, ['BIG.LST']), ...filesOf(lists, ['03-utah-801.local.txt']) };
  const native = [1, 2, 3].map(() => nativeRun(inputs, args));
  timings.native20MbProcessMs = native.map((run) => Math.round(run.ms * 10) / 10);
  expectSameBytes(await driveFile('OUT.TXT'), native[0].files['OUT.TXT'], 'the listing');
  expectSameBytes(await driveFile('dialsift.fon'), native[0].files['dialsift.fon'], 'dialsift.fon');
});

await test('Ctrl-C during the scan keeps the listing as far as it was written, status 130', async () => {
  await command('CLS');
  // 1000 local boards, each among 600 lines of boards that are not: the
  // listing grows all through the scan.
  let list = '';
  for (let n = 0; n < 1000; ++n) {
    const digits = String(1000 + n).slice(1);
    list += [...digits].map((d) => String.fromCharCode(97 + Number(d))).join('') +
            ' 303-555-0' + digits + ' 2400\r\n';
    for (let i = 0; i < 600; ++i) list += 'OTHER BOARD 303-777-' + String(10000 + i).slice(1) + ' 2400\r\n';
  }
  fs.writeFileSync(path.join(scratch, 'CUT.LST'), list);
  const args = ['303', 'LOCAL.TXT', 'CUT.LST', 'OUT.TXT', 'N'];
  const whole = nativeRun({ ...filesOf(scratch, ['CUT.LST']), ...filesOf(examples, ['LOCAL.TXT']) },
                          args).files['OUT.TXT'].toString('latin1');
  await pick([path.join(scratch, 'CUT.LST'), path.join(examples, 'LOCAL.TXT')]);
  // The browser's processor slowed down thirtyfold, so that the scan lasts
  // long enough for a key.
  await session.send('Emulation.setCPUThrottlingRate', { rate: 30 });
  try {
    await keys('DIALSIFT ' + args.join(' ') + '{Enter}');
    await waitForText('303-555-0');
    await keys('{C-c}');
    await waitFor(async () => !(await running()), 'the end of the run', 120);
  } finally {
    await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  }
  expectEqual(await status(), 130, 'exit status');
  const kept = (await driveFile('OUT.TXT')).toString('latin1');
  if (kept.length >= whole.length) throw new Error('the whole listing was written');
  if (whole.slice(0, kept.length) !== kept) throw new Error('the kept listing is not its start');
  expectEqual(kept.slice(-2), '\r\n', 'the last line end');
  if (!(await screen()).includes('C:\\>')) throw new Error('no prompt after the break');
  await command('DEL CUT.LST');
});

await test('The page works from a static server as from the disk', async () => {
  const http = await import('node:http');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((request, response) => {
    const file = path.join(pageDir, path.basename(new URL(request.url, 'http://x').pathname) || 'index.html');
    if (!fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    await page.goto('http://127.0.0.1:' + server.address().port + '/index.html', { waitUntil: 'load' });
    await waitForText('C:\\>');
    await page.click('#examples');
    await command('DIALSIFT 303 LOCAL.TXT *.LST OUT.TXT N');
    const native = nativeRun(filesOf(examples, exampleNames), ['303', 'LOCAL.TXT', '*.LST', 'OUT.TXT', 'N']);
    expectSameBytes(await driveFile('OUT.TXT'), native.files['OUT.TXT'], 'the listing');
  } finally {
    server.close();
  }
});

await test('No script error in the page', async () => {
  expectEqual(pageErrors.length, 0, 'errors in the page: ' + pageErrors.join('; '));
});
fs.writeFileSync(path.join(outDir, 'timings.json'), JSON.stringify(timings, null, 2) + '\n');
console.log(JSON.stringify(timings));
await browser.close();
fs.rmSync(scratch, { recursive: true, force: true });
const failed = results.filter(([, error]) => error);
console.log(results.length - failed.length + ' passed, ' + failed.length + ' failed');
process.exit(failed.length ? 1 : 0);
