'use strict';
// The battle page: draws a recorded battle as the game window draws it, pass by pass, with the
// viewer's controls. Everything it needs is in this file; it asks nothing of any network.
(function () {
  const errorBox = document.getElementById('errors');
  const faults = [];
  function noteFault(text) {
    faults.push(text);
    errorBox.textContent = faults.join('\n');
    errorBox.hidden = false;
  }
  window.addEventListener('error', (e) => noteFault('error: ' + e.message + ' (line ' + e.lineno + ')'));
  window.addEventListener('unhandledrejection', (e) => noteFault('rejection: ' + e.reason));
  document.addEventListener('securitypolicyviolation', (e) => noteFault('blocked: ' + e.violatedDirective));

  const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
  const CELL_OFFSET = 8;
  const CELL = 32;  // canvas pixels per map cell: the sprites' own size
  const WATCHED_COLOUR = '#ff0000';
  // The window's pacing at the "Original" end of the speed control, in milliseconds.
  const PASS_MS = 60, DEBUG_PASS_MS = 200, SCAN_FLASH_MS = 40, BLAST_MS = 60, FASTEST = 10;
  // A picture the page does not carry is painted in a colour like it, as the window does.
  const STAND_INS = [['grass', '#184020'], ['mek', '#c8c8d2'], ['scan', '#00c8dc'], ['fire', '#ff9600'],
    ['explode', '#ff5a00'], ['misile', '#fff050'], ['flag', '#e61e1e'], ['mine', '#c800c8'], ['start', '#2850c8'],
    ['brick', '#8c3c28'], ['tree', '#147814'], ['wall', '#787882']];

  const data = JSON.parse(document.getElementById('replay-data').textContent);
  const passCount = data.draws.length;
  const columns = data.columns, rows = data.rows;
  const units = data.units;
  const field = Object.fromEntries(data.fields.map((name, i) => [name, i]));
  const setting = (label) => { const s = data.settings.find((p) => p[0] === label); return s ? s[1] : ''; };
  const showNames = !/^(no|off|false|0)$/i.test(setting('Show Unit Names').trim());
  const debugDisplay = /^(yes|on|true|1)$/i.test(setting('Debug Display').trim());

  const passNumbers = [];
  for (const [first, count] of data.passes) for (let k = 0; k < count; ++k) passNumbers.push(first + k);

  function expandTrack(changes) {
    const values = new Int32Array(passCount);
    let index = 0, value = 0;
    for (let k = 0; k < changes.length; k += 2) {
      const next = Math.min(passCount, index + changes[k]);
      values.fill(value, index, next);
      index = next;
      value = changes[k + 1];
    }
    values.fill(value, index);
    return values;
  }
  const tracks = data.tracks.map((fields) => fields.map(expandTrack));
  const unitValue = (unit, name, index) => tracks[unit][field[name]][index];

  // Draw tokens, parsed once per pass into flat arrays: kind (0 sprite, 1 square, 2 scan pause,
  // 3 blast pause), picture, column, row.
  const code = {};
  for (let i = 0; i < ALPHABET.length; ++i) code[ALPHABET[i]] = i;
  function parseDraws(text) {
    const ops = [];
    for (let at = 0; at < text.length;) {
      const c = text[at];
      if (c === '.' || c === '*') { ops.push(c === '.' ? 2 : 3, 0, 0, 0); ++at; continue; }
      let kind = 0, picture = 0;
      if (c === '~') { kind = 1; ++at; }
      else if (c === '!') { picture = code[text[at + 1]] * ALPHABET.length + code[text[at + 2]]; at += 3; }
      else { picture = code[c]; ++at; }
      ops.push(kind, picture, code[text[at]] - CELL_OFFSET, code[text[at + 1]] - CELL_OFFSET);
      at += 2;
    }
    return ops;
  }
  const parsed = new Array(passCount);
  const drawsOf = (index) => parsed[index] || (parsed[index] = parseDraws(data.draws[index]));

  // The picture is a grid of cells; each shows the last sprite drawn on it (or the background),
  // with the watched unit's square on top when that came after the sprite.
  const top = new Int32Array(columns * rows);
  const square = new Uint8Array(columns * rows);
  let laidUpTo = -1;  // passes 0..laidUpTo are in `top` and `square`
  function layOps(ops, end) {
    for (let k = 0; k < end; k += 4) {
      const kind = ops[k], column = ops[k + 2], row = ops[k + 3];
      if (kind > 1 || column < 0 || column >= columns || row < 0 || row >= rows) continue;
      const cell = row * columns + column;
      if (kind === 0) { top[cell] = ops[k + 1]; square[cell] = 0; } else square[cell] = 1;
    }
  }
  function layPassesUpTo(index) {
    if (index < laidUpTo) { top.fill(-1); square.fill(0); laidUpTo = -1; }
    while (laidUpTo < index) { ++laidUpTo; const ops = drawsOf(laidUpTo); layOps(ops, ops.length); }
  }

  const sprites = {};
  for (const img of document.querySelectorAll('#sprites img')) sprites[img.dataset.picture] = img;
  const pictureName = (picture) => (picture >= 0 ? data.pictures[picture] : data.background) || '';
  function standIn(name) {
    const lower = name.toLowerCase();
    const rule = STAND_INS.find((r) => lower.startsWith(r[0]));
    return rule ? rule[1] : '#5a5a5a';
  }

  const canvas = document.getElementById('picture');
  canvas.width = columns * CELL;
  canvas.height = rows * CELL;
  const pen = canvas.getContext('2d');
  function paintCell(picture, column, row) {
    const img = sprites[picture >= 0 ? String(picture) : 'background'];
    if (img && img.complete && img.naturalWidth > 0) pen.drawImage(img, column * CELL, row * CELL, CELL, CELL);
    else { pen.fillStyle = standIn(pictureName(picture)); pen.fillRect(column * CELL, row * CELL, CELL, CELL); }
  }

  // Name labels as the window places them: one cell right of and one above the unit.
  function paintLabels(index) {
    if (!showNames) return;
    pen.font = '12px "DejaVu Sans", Verdana, sans-serif';
    pen.textBaseline = 'top';
    pen.fillStyle = '#ffffff';
    units.forEach((unit, u) => {
      if (!unitValue(u, 'alive', index)) return;
      const caption = unit.name.trim() + ' (' + unitValue(u, 'damage', index) + ',' + unitValue(u, 'fuel', index) + ')';
      pen.fillText(caption, (unitValue(u, 'column', index) + 1) * CELL, (unitValue(u, 'row', index) - 1) * CELL + 4);
    });
  }

  function paintCells() {
    for (let row = 0; row < rows; ++row) {
      for (let column = 0; column < columns; ++column) {
        const cell = row * columns + column;
        paintCell(top[cell], column, row);
        if (!square[cell]) continue;
        pen.fillStyle = WATCHED_COLOUR;
        pen.fillRect(column * CELL + CELL / 3, row * CELL + CELL / 3, CELL / 3, CELL / 3);
      }
    }
  }

  // Draws the picture at the end of pass `index`; with `stopAt`, only that pass's draws before
  // op `stopAt` (the picture as a scan flash or a blast held it).
  function paintPicture(index, stopAt) {
    if (stopAt === undefined) {
      layPassesUpTo(index);
      paintCells();
      paintLabels(index);
      return;
    }
    layPassesUpTo(index - 1);
    const keptTop = top.slice(), keptSquare = square.slice();
    layOps(drawsOf(index), stopAt);
    paintCells();
    paintLabels(Math.max(0, index - 1));
    top.set(keptTop);
    square.set(keptSquare);
  }

  // The controls.
  const play = document.getElementById('play');
  const back = document.getElementById('back');
  const forward = document.getElementById('forward');
  const seek = document.getElementById('seek');
  const speed = document.getElementById('speed');
  const passLabel = document.getElementById('pass-label');
  const statsBody = document.querySelector('#stats tbody');
  seek.max = String(Math.max(0, passCount - 1));
  const lastPass = passCount > 0 ? passNumbers[passCount - 1] : 0;

  const statRows = units.map((unit, u) => {
    const tr = document.createElement('tr');
    if (unit.slot === data.watched) tr.className = 'watched';
    const cells = ['#' + unit.slot, unit.name.trim(), '', '', '', '', ''].map((text) => {
      const td = document.createElement('td');
      td.textContent = text;
      tr.appendChild(td);
      return td;
    });
    cells[1].title = unit.file + (unit.author ? ' \u2014 ' + unit.author : '');
    statsBody.appendChild(tr);
    return { tr, cells, u };
  });
  function showStats(index) {
    for (const { tr, cells, u } of statRows) {
      const alive = unitValue(u, 'alive', index) !== 0;
      tr.classList.toggle('dead', !alive);
      cells[2].textContent = unitValue(u, 'damage', index) + (alive ? '' : ' dead');
      cells[3].textContent = unitValue(u, 'fuel', index);
      cells[4].textContent = unitValue(u, 'ammo', index);
      cells[5].textContent = unitValue(u, 'shield', index) ? 'up' : 'down';
      cells[6].textContent = unitValue(u, 'score', index);
    }
  }

  // Play-by-play and Debug Watch lists: a click on a line shows its pass.
  function buildList(list, lines) {
    const byPass = new Map();
    for (const [index, text] of lines) {
      const li = document.createElement('li');
      li.textContent = text;
      li.dataset.index = String(index);
      list.appendChild(li);
      if (!byPass.has(index)) byPass.set(index, []);
      byPass.get(index).push(li);
    }
    list.addEventListener('click', (e) => {
      const li = e.target.closest('li');
      if (li) { stop(); show(Number(li.dataset.index)); }
    });
    return { list, byPass, lit: [] };
  }
  const playByPlay = buildList(document.getElementById('lines'), data.lines);
  const traceList = buildList(document.getElementById('trace'), data.trace);
  document.getElementById('trace-box').hidden = data.trace.length === 0;
  function highlight(lines, index) {
    for (const li of lines.lit) li.classList.remove('current');
    lines.lit = lines.byPass.get(index) || [];
    for (const li of lines.lit) li.classList.add('current');
    const first = lines.lit[0];
    if (!first) return;
    // Scrolled within the list only, so the page itself stays where the player left it.
    const list = lines.list;
    if (first.offsetTop < list.scrollTop || first.offsetTop + first.offsetHeight > list.scrollTop + list.clientHeight)
      list.scrollTop = first.offsetTop - list.clientHeight / 3;
  }

  const markers = document.getElementById('markers');
  for (const [index, kind, slot] of data.markers) {
    const mark = document.createElement('button');
    mark.type = 'button';
    mark.className = kind === 0 ? 'death' : 'missile';
    mark.style.left = (passCount > 1 ? (index / (passCount - 1)) * 100 : 0) + '%';
    const unit = units.find((x) => x.slot === slot);
    const who = unit ? unit.name.trim() : '#' + slot;
    mark.title = 'Pass ' + passNumbers[index] + ': ' + (kind === 0 ? who + ' dies' : who + "'s missile hits");
    mark.addEventListener('click', () => { stop(); show(index); });
    markers.appendChild(mark);
  }

  let current = 0;
  function show(index) {
    current = Math.max(0, Math.min(passCount - 1, index));
    if (passCount === 0) return;
    paintPicture(current);
    showStats(current);
    highlight(playByPlay, current);
    highlight(traceList, current);
    seek.value = String(current);
    passLabel.textContent = 'Pass ' + passNumbers[current] + ' of ' + lastPass;
  }

  // Playing: each pass shows its scan flashes and blasts for their time, then holds for the pass's
  // time, both scaled by the speed control as the window scales them.
  let timer = 0;
  let playing = false;
  const scaled = (ms) => Math.round(ms * (FASTEST - Number(speed.value)) / FASTEST);
  function pauseFrames(index) {
    const ops = drawsOf(index), frames = [];
    for (let k = 0; k < ops.length; k += 4)
      if (ops[k] >= 2) frames.push({ stopAt: k, ms: ops[k] === 2 ? SCAN_FLASH_MS : BLAST_MS });
    return frames;
  }
  function playPass(index, frames) {
    if (!playing) return;
    const frame = frames.shift();
    if (frame && scaled(frame.ms) > 0) {
      paintPicture(index, frame.stopAt);
      timer = setTimeout(() => playPass(index, frames), scaled(frame.ms));
      return;
    }
    if (frame) { playPass(index, frames); return; }
    show(index);
    if (index >= passCount - 1) { stop(); return; }
    const wait = scaled(debugDisplay ? PASS_MS + DEBUG_PASS_MS : PASS_MS);
    // At the fastest end, as many passes as a frame can hold without the picture falling behind.
    if (wait === 0) timer = setTimeout(() => playPass(Math.min(passCount - 1, index + 4), []), 16);
    else timer = setTimeout(() => playPass(index + 1, pauseFrames(index + 1)), wait);
  }
  function start() {
    if (passCount === 0) return;
    if (current >= passCount - 1) show(0);
    playing = true;
    play.textContent = 'Pause';
    playPass(Math.min(passCount - 1, current + 1), pauseFrames(Math.min(passCount - 1, current + 1)));
  }
  function stop() {
    playing = false;
    clearTimeout(timer);
    play.textContent = 'Play';
  }
  function step(by) { stop(); show(current + by); }

  play.addEventListener('click', () => (playing ? stop() : start()));
  back.addEventListener('click', () => step(-1));
  forward.addEventListener('click', () => step(1));
  seek.addEventListener('input', () => { stop(); show(Number(seek.value)); });
  document.addEventListener('keydown', (e) => {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
      if (e.target === speed) return;
      e.preventDefault();
      step(e.key === 'ArrowLeft' ? -1 : 1);
    } else if (e.key === ' ' && e.target.tagName !== 'BUTTON') {
      e.preventDefault();
      playing ? stop() : start();
    }
  });

  const describe = units.map((u) => u.name.trim()).join(', ');
  document.getElementById('description').textContent =
    describe + ' \u2014 ' + lastPass + ' passes, seed ' + data.seed + (data.cancelled ? ', cancelled' : '');
  document.title = 'Cybrawl battle: ' + describe;
  document.getElementById('summary').textContent = data.summary;

  // ?selftest (or #selftest): shows the last pass and then the middle one, and writes what the page
  // showed each time into #selftest, read back from the page itself: the pass label, the stats
  // table, and for each unit the cell its label stands by and the picture on top of that cell.
  function shownNow() {
    const shown = { index: current, label: passLabel.textContent, units: [] };
    for (const { cells, u } of statRows) {
      const column = unitValue(u, 'column', current), row = unitValue(u, 'row', current);
      const inside = column >= 0 && column < columns && row >= 0 && row < rows;
      shown.units.push({
        slot: units[u].slot, column, row,
        damage: cells[2].textContent, fuel: cells[3].textContent, ammo: cells[4].textContent,
        shield: cells[5].textContent, score: cells[6].textContent,
        picture: inside ? pictureName(top[row * columns + column]) : '',
      });
    }
    return shown;
  }
  function selfTest() {
    const report = { passes: passCount, shown: [] };
    for (const index of [passCount - 1, Math.floor((passCount - 1) / 2)]) {
      show(index);
      report.shown.push(shownNow());
    }
    report.faults = faults;
    const out = document.getElementById('selftest');
    out.textContent = JSON.stringify(report);
  }

  show(0);
  // Sprites decode after the script first runs; the picture is drawn again once they are in.
  window.addEventListener('load', () => { if (!playing) show(current); });
  if (/(^|[?&#])selftest\b/.test(location.search + location.hash)) {
    if (document.readyState === 'complete') selfTest();
    else window.addEventListener('load', selfTest);
  }
})();
