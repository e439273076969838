// The page's menus and dialogs: the game's menu bar (Game, Option with Screen and Sound, Help)
// with the same commands, the rule panel and the About box mirrored from the game's state, and
// the page's own dialogs (controls, replays).
import { ROLES, keyLabel, keyName, setKey, defaultKeys } from './keys.js';

// Captions are the game's own; the page's own items are marked.
const MENUS = [
  ['Game', ['Title', '-', '1P Mode', 'VS Mode', 'Plactice', '-', 'Record', { page: 'Replays...' }, '-', 'Exit']],
  ['Option', ['Rule', { page: 'Controls...' }, '-',
    { sub: 'Screen', items: ['Small', 'Normal', 'Large', '-', { page: 'Full Screen' }] },
    { sub: 'Sound', items: ['SE ON', 'BGM ON'] }]],
  ['Help', ['About Quarvel2...']],
];
const CHECKABLE = ['Small', 'Normal', 'Large', 'SE ON', 'BGM ON', 'Full Screen'];
// What the player reads where it differs from the command's name, which scripts and replays keep.
const LABELS = { Plactice: 'Practice' };

function el(tag, props = {}, children = []) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  for (const c of children) e.append(c);
  return e;
}

export class MenuBar {
  // run(caption): a command of the game or of the page.
  constructor(nav, run) {
    this.nav = nav;
    this.items = new Map();  // caption -> button
    this.open = null;
    const build = (list, into) => {
      for (const entry of list) {
        if (entry === '-') {
          into.append(el('div', { className: 'separator', role: 'separator' }));
        } else if (typeof entry === 'object' && entry.sub) {
          const wrap = el('div', { className: 'submenu' });
          const b = el('button', { className: 'item', type: 'button', textContent: entry.sub });
          b.dataset.caption = entry.sub;
          b.setAttribute('role', 'menuitem');
          b.setAttribute('aria-haspopup', 'true');
          const items = el('div', { className: 'items', role: 'menu' });
          build(entry.items, items);
          wrap.append(b, items);
          wrap.addEventListener('mouseenter', () => wrap.classList.add('open'));
          wrap.addEventListener('mouseleave', () => wrap.classList.remove('open'));
          b.addEventListener('click', () => wrap.classList.toggle('open'));
          this.items.set(entry.sub, b);
          into.append(wrap);
        } else {
          const caption = typeof entry === 'string' ? entry : entry.page;
          const b = el('button', { className: 'item', type: 'button', textContent: LABELS[caption] ?? caption });
          b.dataset.caption = caption;
          b.setAttribute('role', CHECKABLE.includes(caption) ? 'menuitemcheckbox' : 'menuitem');
          b.addEventListener('click', () => {
            this.close();
            run(caption);
          });
          this.items.set(caption, b);
          into.append(b);
        }
      }
    };
    for (const [title, list] of MENUS) {
      const menu = el('div', { className: 'menu' });
      const t = el('button', { className: 'title', type: 'button', textContent: title });
      t.setAttribute('aria-haspopup', 'true');
      const items = el('div', { className: 'items', role: 'menu' });
      build(list, items);
      menu.append(t, items);
      t.addEventListener('click', () => (this.open === menu ? this.close() : this.show(menu)));
      t.addEventListener('mouseenter', () => { if (this.open && this.open !== menu) this.show(menu); });
      nav.append(menu);
    }
    document.addEventListener('mousedown', (e) => { if (this.open && !nav.contains(e.target)) this.close(); });
  }

  show(menu) {
    this.close();
    menu.classList.add('open');
    this.open = menu;
  }

  close() {
    if (this.open) this.open.classList.remove('open');
    for (const s of this.nav.querySelectorAll('.submenu.open')) s.classList.remove('open');
    this.open = null;
  }

  // The game's marks and enabling, plus the page's full screen mark.
  sync(ui, page) {
    const m = ui.menu;
    for (const c of ['Small', 'Normal', 'Large', 'SE ON', 'BGM ON'])
      this.items.get(c).setAttribute('aria-checked', String(!!m[c]));
    this.items.get('Full Screen').setAttribute('aria-checked', String(page.fullscreen));
    this.items.get('BGM ON').disabled = !m['BGM enabled'];
    this.items.get('Screen').disabled = !m.Screen;
    for (const c of ['Small', 'Normal', 'Large']) this.items.get(c).disabled = !m.Screen;
    // While the About box holds the game, the menu takes nothing.
    this.nav.classList.toggle('disabled', !ui.main);
    if (!ui.main) this.close();
  }
}

// The rule panel: the page's controls set the game's, the game's state shows in them.
export class RulePanel {
  constructor(dialog, game) {
    this.dialog = dialog;
    this.game = game;
    for (const u of dialog.querySelectorAll('.updown')) {
      for (const b of u.querySelectorAll('button')) {
        b.addEventListener('click', () => {
          const name = u.dataset.control;
          const v = this.values[name] + Number(b.dataset.step);
          // The arrows do not wrap at the ends.
          if (v >= Number(u.dataset.min) && v <= Number(u.dataset.max)) this.set(name, v);
        });
      }
    }
    for (const c of dialog.querySelectorAll('input[type=checkbox]'))
      c.addEventListener('change', () => this.set(c.dataset.control, c.checked ? 1 : 0));
    for (const r of dialog.querySelectorAll('input[type=range]'))
      r.addEventListener('input', () => this.set(r.dataset.control, Number(r.value)));
    dialog.querySelector('#panel-ok').addEventListener('click', () => game.panelOk());
    dialog.addEventListener('cancel', (e) => e.preventDefault());
    this.values = {};
  }

  set(name, value) {
    const why = this.game.panelSet(name, value);
    if (why) console.warn(`quarvel2: ${why}`);
    this.game.refresh();
  }

  sync(panel) {
    for (const [name, v] of Object.entries(panel)) {
      if (!Array.isArray(v)) continue;
      const [value, enabled] = v;
      this.values[name] = value;
      const u = this.dialog.querySelector(`.updown[data-control="${name}"]`);
      if (u) for (const b of u.querySelectorAll('button')) b.disabled = !enabled;
      const input = this.dialog.querySelector(`input[data-control="${name}"]`);
      if (input) {
        if (input.type === 'checkbox') input.checked = !!value;
        else if (document.activeElement !== input) input.value = String(value);
        input.disabled = !enabled;
      }
    }
    panel.captions.forEach((text, i) => { this.dialog.querySelector(`#StaticText${i + 1}`).textContent = text; });
    if (panel.visible && !this.dialog.open) this.dialog.show();
    if (!panel.visible && this.dialog.open) this.dialog.close();
  }
}

export class AboutBox {
  constructor(dialog, game) {
    this.dialog = dialog;
    dialog.querySelector('#about-ok').addEventListener('click', () => game.aboutOk());
    // Escape or the close box behave as "OK".
    dialog.addEventListener('cancel', (e) => {
      e.preventDefault();
      game.aboutOk();
    });
    this.pictureDrawn = false;
    this.game = game;
  }

  sync(ui) {
    if (ui.about && !this.dialog.open) {
      if (!this.pictureDrawn) {
        this.pictureDrawn = true;
        const canvas = this.dialog.querySelector('#about-picture');
        const img = new ImageData(64, 64);
        img.data.set(this.game.aboutPicture());
        canvas.getContext('2d').putImageData(img, 0, 0);
      }
      this.dialog.showModal();
    } else if (!ui.about && this.dialog.open) {
      this.dialog.close();
    }
  }
}

// "Option > Controls...": the keys of both players, the sides of the gamepads and the mouse.
export class ControlsDialog {
  constructor(dialog, page) {
    this.dialog = dialog;
    this.page = page;
    this.keys = null;
    this.waiting = null;  // [player, role] waiting for a key
    this.sides = new Map();
    const body = dialog.querySelector('#key-table tbody');
    this.buttons = ROLES.map((role, r) => {
      const row = el('tr', {}, [el('th', { textContent: role })]);
      const pair = [0, 1].map((p) => {
        const b = el('button', { type: 'button' });
        b.dataset.player = String(p);
        b.dataset.role = role;
        b.addEventListener('click', () => this.wait(p, r));
        row.append(el('td', {}, [b]));
        return b;
      });
      body.append(row);
      return pair;
    });
    dialog.querySelector('#controls-defaults').addEventListener('click', () => {
      this.keys = defaultKeys();
      this.message('');
      this.show();
    });
    dialog.querySelector('#controls-ok').addEventListener('click', () => this.finish(true));
    dialog.querySelector('#controls-cancel').addEventListener('click', () => this.finish(false));
    dialog.addEventListener('cancel', (e) => {
      e.preventDefault();
      if (!this.waiting) this.finish(false);
    });
    dialog.addEventListener('keydown', (e) => this.key(e), true);
  }

  open() {
    this.keys = this.page.settings.keys.map((row) => row.slice());
    this.sides = new Map(this.page.pads.list().map((p) => [p.key, p.player]));
    this.waiting = null;
    this.message('');
    this.show();
    this.dialog.showModal();
  }

  message(text) { this.dialog.querySelector('#controls-message').textContent = text; }

  wait(player, role) {
    this.waiting = [player, role];
    this.message(`Press the new key for the ${player ? 'right' : 'left'} player's ${ROLES[role]}.`);
    this.show();
  }

  key(e) {
    if (!this.waiting) return;
    e.preventDefault();
    e.stopPropagation();
    const [player, role] = this.waiting;
    const name = keyName(e.code);
    const [result, next] = setKey(this.keys, player, role, name);
    const texts = {
      set: '',
      swapped: 'The two keys changed places.',
      taken: `${keyLabel(name)} is the other player's key.`,
      reserved: `${keyLabel(name)} stays with the page.`,
      invalid: 'That key cannot be used.',
    };
    this.keys = next;
    this.waiting = null;
    this.message(texts[result]);
    this.show();
  }

  show() {
    this.buttons.forEach((pair, r) => pair.forEach((b, p) => {
      const waiting = this.waiting && this.waiting[0] === p && this.waiting[1] === r;
      b.textContent = waiting ? '...' : keyLabel(this.keys[p][r]);
      b.classList.toggle('waiting', !!waiting);
    }));
    const list = this.dialog.querySelector('#pad-list');
    list.replaceChildren();
    const pads = this.page.pads.list();
    if (!pads.length) list.append(el('p', { textContent: 'No gamepad. Press a button on one to make it known.' }));
    for (const pad of pads) {
      const select = el('select', {}, [['-1', 'Off'], ['0', 'Left player'], ['1', 'Right player']].map(
        ([v, t]) => el('option', { value: v, textContent: t })));
      select.value = String(this.sides.get(pad.key) ?? pad.player);
      select.addEventListener('change', () => {
        const side = Number(select.value);
        // A side has one pad: the pad there takes this pad's old side.
        const old = this.sides.get(pad.key);
        for (const [k, s] of this.sides) if (k !== pad.key && s === side && side >= 0) this.sides.set(k, old);
        this.sides.set(pad.key, side);
        this.show();
      });
      list.append(el('div', { className: 'pad' }, [el('span', { textContent: pad.id }), select]));
    }
    const ui = this.page.ui();
    const on = (v) => (v ? 'on' : 'off');
    this.dialog.querySelector('#mouse-info').textContent =
      `Mouse control: left player ${on(ui.panel.CheckBox1[0])}, right player ${on(ui.panel.CheckBox2[0])} (Option > Rule).`;
  }

  finish(ok) {
    if (ok) this.page.applyControls(this.keys, this.sides);
    this.waiting = null;
    this.dialog.close();
    this.page.dialogClosed();
  }
}

// "Game > Replays...": every match played, newest first.
export class ReplayList {
  constructor(dialog, page) {
    this.dialog = dialog;
    this.page = page;
    this.rows = [];
    this.selected = -1;
    const $ = (id) => dialog.querySelector(id);
    $('#replay-watch').addEventListener('click', () => this.watch());
    $('#replay-keep').addEventListener('click', () => this.act((r) => page.replayKeep(r.path, !r.keep)));
    $('#replay-delete').addEventListener('click', () => {
      if (this.current() && confirm('Delete this replay?')) this.act((r) => page.replayDelete(r.path));
    });
    $('#replay-export').addEventListener('click', () => {
      const r = this.current();
      if (r) this.message(page.replayExport(r.path));
    });
    $('#replay-import').addEventListener('change', async (e) => {
      const file = e.target.files[0];
      e.target.value = '';
      if (!file) return;
      this.message(await page.replayImport(file));
      this.reload();
    });
    $('#replays-close').addEventListener('click', () => this.close());
    dialog.addEventListener('cancel', (e) => {
      e.preventDefault();
      this.close();
    });
    dialog.addEventListener('dblclick', (e) => { if (e.target.closest('tbody tr')) this.watch(); });
  }

  open() {
    this.message('');
    this.reload();
    this.dialog.showModal();
  }

  close() {
    this.dialog.close();
    this.page.dialogClosed();
  }

  message(text) { this.dialog.querySelector('#replays-message').textContent = text || ''; }
  current() { return this.rows[this.selected] || null; }

  act(f) {
    const r = this.current();
    if (!r) return;
    f(r);
    this.reload();
  }

  watch() {
    const r = this.current();
    if (!r || r.error) return;
    const why = this.page.watch(r.path);
    if (why) {
      this.message(why);
    } else {
      this.dialog.close();
      this.page.dialogClosed();
    }
  }

  reload() {
    const keepPath = this.current() && this.current().path;
    this.rows = this.page.replays();
    const body = this.dialog.querySelector('#replay-table tbody');
    body.replaceChildren();
    this.rows.forEach((r, i) => {
      const cells = r.error
        ? [r.path.replace(/^.*\//, ''), 'unreadable', r.error, '', '', '']
        : [r.date + (r.keep ? ' (kept)' : ''), r.mode, r.characters, String(r.stage), r.winner, r.length];
      const tr = el('tr', {}, cells.map((c) => el('td', { textContent: c })));
      tr.addEventListener('click', () => this.select(i));
      body.append(tr);
    });
    const again = this.rows.findIndex((r) => r.path === keepPath);
    this.select(again >= 0 ? again : this.rows.length ? 0 : -1);
  }

  select(i) {
    this.selected = i;
    const rows = this.dialog.querySelectorAll('#replay-table tbody tr');
    rows.forEach((tr, k) => tr.classList.toggle('selected', k === i));
    const r = this.current();
    const $ = (id) => this.dialog.querySelector(id);
    $('#replay-watch').disabled = !r || !!r.error;
    $('#replay-export').disabled = !r || !!r.error;
    $('#replay-keep').disabled = !r;
    $('#replay-delete').disabled = !r;
    $('#replay-keep').setAttribute('aria-pressed', String(!!(r && r.keep)));
  }
}
