// The Lettrivex web editor. The form is made from the service's design schema
// (GET /schema), so every field of the project file has a control here with
// the program's own range and default; the service renders every preview and
// download, so the page shows the very bytes the command line writes.
//
// Every address is relative to the page's, so the editor works as well under
// a proxy's prefix (https://example.org/logos/) as at a service's root.
//
// Previews follow typing: at most one request every PREVIEW_INTERVAL ms, and
// an answer older than the one already shown is dropped.
'use strict';

const PREVIEW_INTERVAL = 150;
const THUMBNAIL_DELAY = 700;
const THUMBNAIL_TEXT_MAX = 40; // the service takes up to 100

// Items of the lists a number stands for, as the window's lists name them.
const LIST_ITEMS = {
  'texture.Style': ['Normal', 'Tile', 'Stretched', 'Center'],
  'gradual.Layout': ['Left to Right', 'Right to Left', 'Top to Bottom', 'Bottom to Top',
                     'Center to Left & Right', 'Middle to Top & Bottom'],
  'image.SizeMode': ['Preview size', 'Fit to text', 'Fixed'],
  'background.Mode': ['Tile', 'Stretched', 'Centered', 'Normal'],
  'layout.Align': ['Left', 'Centre', 'Right', 'Justified'],
  'path.Shape': ['Straight', 'Arc', 'Circle', 'Wave'],
  'path.Side': ['Over', 'Under', 'Over and under'],
  'warp.Style': ['None', 'Arch', 'Bulge', 'Flag', 'Perspective'],
  'bevel.Style': ['Inner bevel', 'Outer bevel', 'Emboss', 'Pillow emboss'],
  'bevel.Technique': ['Smooth', 'Chisel'],
  'bevel.Direction': ['Up', 'Down'],
  'innerglow.Source': ['Edge', 'Centre'],
  'features.Figures': ['The font\'s own', 'Old-style', 'Tabular'],
  'stroke2.StrokePosition': ['Outside', 'Centred', 'Inside'],
  'extrude.Shading': ['Flat', 'Lit by the bevel\'s light'],
};

// Section headings; a section the page does not know is shown by its name.
const SECTION_TITLES = {
  text: 'Text', font: 'Font', texture: 'Texture', color: 'Colours', gradual: 'Gradient',
  shadow: 'Shadow', effect: 'Effects', stroke: 'Stroke', glow: 'Glow', image: 'Image size',
  background: 'Background picture', layout: 'Lines', path: 'Text on a path', warp: 'Warp',
  bevel: 'Bevel', innershadow: 'Inner shadow', innerglow: 'Inner glow', print: 'Print',
  fontfile: 'Font file', features: 'Font features', emoji: 'Emoji', stroke2: 'Second stroke',
  extrude: 'Extrusion', reflection: 'Reflection', gradientstops: 'Gradient stops',
};
// Shown open at first: the most used; every other section starts folded.
const OPEN = new Set(['text', 'font', 'color', 'gradual', 'shadow', 'stroke', 'glow', 'bevel', 'image']);

// What a path names: files of the folders the service was given.
const PATH_HINTS = {
  texture: 'a picture of the service\'s --pictures folder',
  background: 'a picture of the service\'s --pictures folder',
  fontfile: 'a font file of the service\'s --fonts folder',
};

const FORMAT_EXTENSIONS = {
  png: 'png', 'png-alpha': 'png', jpg: 'jpg', gif: 'gif', bmp: 'bmp', webp: 'webp', svg: 'svg', pdf: 'pdf',
};

const page = {
  design: {},        // section -> key -> value, every field of the schema
  controls: [],      // {section, key, set(value)} for each field
  sent: 0,           // previews asked for
  answered: 0,       // answers come back, stale ones too
  shown: 0,          // the newest preview answered
  lastAsked: -Infinity,
  timer: null,
  previewUrl: null,
  thumbnailTimer: null,
  thumbnailText: '',
};

const $ = (id) => document.getElementById(id);

function element(tag, attributes = {}, children = []) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'text') made.textContent = value;
    else if (value !== false && value !== undefined) made.setAttribute(name, value === true ? '' : value);
  }
  for (const child of children) made.append(child);
  return made;
}

function say(message, isError = false) {
  const status = $('status');
  status.textContent = message;
  status.classList.toggle('error', isError);
}

// The service's refusal message, or the HTTP status when it gave none.
async function problemOf(answer) {
  try {
    const body = await answer.json();
    if (body && body.error) return body.error;
  } catch (ignored) { /* not JSON */ }
  return `the service answered ${answer.status}`;
}

async function fetchOk(url, options) {
  const answer = await fetch(url, options);
  if (!answer.ok) throw new Error(await problemOf(answer));
  return answer;
}

function postDesign(url) {
  return fetchOk(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(page.design),
  });
}

function ordered(properties) {
  return Object.entries(properties).sort((a, b) => a[1]['x-order'] - b[1]['x-order']);
}

// ---- colours: the schema's "#RRGGBB", or a system colour's integer ----

function colourForInput(value) {
  return typeof value === 'string' ? value.toLowerCase() : '#c0c0c0';
}

// ---- the form ----

function fieldId(section, key) {
  return `field-${section}-${key}`;
}

function setField(section, key, value) {
  page.design[section][key] = value;
  if (section === 'text' && key === 'Text') scheduleThumbnails();
  schedulePreview();
}

function numberControl(section, key, field, id) {
  const listItems = LIST_ITEMS[`${section}.${key}`];
  if (listItems) {
    const select = element('select', { id });
    if (field.minimum < 0) select.append(element('option', { value: '-1', text: '(none)' }));
    listItems.forEach((item, index) => select.append(element('option', { value: String(index), text: item })));
    select.addEventListener('change', () => setField(section, key, Number(select.value)));
    return { input: select, set: (value) => { select.value = String(value); } };
  }
  const number = element('input', { id, type: 'number', min: field.minimum, max: field.maximum, step: 1,
                                    inputmode: 'numeric' });
  const slider = element('input', { type: 'range', min: field.minimum, max: field.maximum, step: 1,
                                    'aria-label': `${field.title} slider`, tabindex: -1 });
  const take = (text, from) => {
    const value = Number(text);
    const valid = text !== '' && Number.isInteger(value) && value >= field.minimum && value <= field.maximum;
    number.setAttribute('aria-invalid', valid ? 'false' : 'true');
    if (!valid) return;
    if (from !== number) number.value = String(value);
    if (from !== slider) slider.value = String(value);
    setField(section, key, value);
  };
  number.addEventListener('input', () => take(number.value, number));
  slider.addEventListener('input', () => take(slider.value, slider));
  const wrap = element('span', { class: 'number' }, [number, slider]);
  return {
    input: wrap,
    set: (value) => { number.value = String(value); slider.value = String(value); number.removeAttribute('aria-invalid'); },
  };
}

function fontControl(section, key, id, fonts) {
  const select = element('select', { id });
  for (const family of fonts) select.append(element('option', { value: family, text: family }));
  select.addEventListener('change', () => setField(section, key, select.value));
  return {
    input: select,
    set: (value) => {
      // A face this machine lacks is still the design's: it stays selectable.
      if (![...select.options].some((option) => option.value === value))
        select.prepend(element('option', { value, text: value }));
      select.value = value;
    },
  };
}

function makeControl(section, key, field, fonts) {
  const id = fieldId(section, key);
  switch (field['x-kind']) {
    case 'switch': {
      const box = element('input', { id, type: 'checkbox' });
      box.addEventListener('change', () => setField(section, key, box.checked));
      return { input: box, set: (value) => { box.checked = value; }, inline: true };
    }
    case 'colour': {
      const swatch = element('input', { id, type: 'color' });
      swatch.addEventListener('input', () => setField(section, key, swatch.value.toUpperCase()));
      return { input: swatch, set: (value) => { swatch.value = colourForInput(value); } };
    }
    case 'number':
    case 'list':
      return numberControl(section, key, field, id);
    case 'text':
      if (section === 'font' && key === 'Font') return fontControl(section, key, id, fonts);
      if (section === 'text' && key === 'Text') {
        const area = element('textarea', { id, rows: 2, maxlength: 32767, spellcheck: 'false' });
        area.addEventListener('input', () => setField(section, key, area.value));
        return { input: area, set: (value) => { area.value = value; }, wide: true };
      }
      // falls through: any other text is a line of text
    default: {
      const line = element('input', { id, type: 'text', spellcheck: 'false' });
      if (field['x-kind'] === 'path') line.placeholder = PATH_HINTS[section] || 'a file of the service\'s';
      line.addEventListener('input', () => setField(section, key, line.value));
      return { input: line, set: (value) => { line.value = value; }, wide: true };
    }
  }
}

function buildForm(schema, fonts) {
  const form = $('editor');
  for (const [section, sectionSchema] of ordered(schema.properties)) {
    page.design[section] = {};
    const title = SECTION_TITLES[section] || section.charAt(0).toUpperCase() + section.slice(1);
    const fields = element('div', { class: 'fields' });
    const group = element('details', { class: `group group-${section}`, open: OPEN.has(section) },
                          [element('summary', { text: title }), fields]);
    for (const [key, field] of ordered(sectionSchema.properties)) {
      const control = makeControl(section, key, field, fonts);
      page.design[section][key] = field.default;
      control.set(field.default);
      page.controls.push({ section, key, set: control.set });
      const label = element('label', { for: fieldId(section, key), text: field.title });
      const row = element('div', { class: `field${control.inline ? ' inline' : ''}${control.wide ? ' wide' : ''}` },
                          control.inline ? [control.input, label] : [label, control.input]);
      fields.append(row);
    }
    form.append(group);
  }
  form.addEventListener('submit', (event) => event.preventDefault());
}

// Takes a whole design the service answered (an import, a style applied).
function takeDesign(design) {
  for (const control of page.controls) {
    const value = design[control.section] && design[control.section][control.key];
    if (value === undefined) continue;
    page.design[control.section][control.key] = value;
    control.set(value);
  }
  scheduleThumbnails();
  schedulePreview();
}

// ---- the preview ----

function previewState() {
  const current = page.timer === null && page.shown === page.sent;
  document.body.dataset.preview = current ? 'current' : 'pending';
}

function schedulePreview() {
  previewState();
  if (page.timer !== null) return;
  const wait = Math.max(0, page.lastAsked + PREVIEW_INTERVAL - performance.now());
  page.timer = setTimeout(() => { page.timer = null; askPreview(); }, wait);
  previewState();
}

async function askPreview() {
  page.lastAsked = performance.now();
  const number = ++page.sent;
  const text = page.design.text.Text; // what this answer will show
  previewState();
  let blob = null;
  let problem = null;
  try {
    blob = await (await postDesign('render?format=png')).blob();
  } catch (error) {
    problem = error.message;
  }
  document.body.dataset.answered = String(++page.answered);
  if (number <= page.shown) return; // a newer design is on show already
  page.shown = number;
  if (problem !== null) {
    say(`Cannot draw this design: ${problem}`, true);
  } else {
    if (page.previewUrl) URL.revokeObjectURL(page.previewUrl);
    page.previewUrl = URL.createObjectURL(blob);
    const preview = $('preview');
    preview.onload = () => {
      preview.alt = `Preview of “${text}”`;
      say(`${preview.naturalWidth} × ${preview.naturalHeight} pixels`);
    };
    preview.src = page.previewUrl;
  }
  previewState();
}

// ---- the style gallery ----

function thumbnailText() {
  const first = String(page.design.text.Text).split('\n')[0].trim();
  return first.slice(0, THUMBNAIL_TEXT_MAX);
}

function thumbnailUrl(name) {
  return `styles/${encodeURIComponent(name)}.png?text=${encodeURIComponent(page.thumbnailText)}`;
}

function scheduleThumbnails() {
  clearTimeout(page.thumbnailTimer);
  page.thumbnailTimer = setTimeout(() => {
    const text = thumbnailText();
    if (text === page.thumbnailText) return;
    page.thumbnailText = text;
    for (const image of document.querySelectorAll('#styles img'))
      image.src = thumbnailUrl(image.dataset.style);
  }, THUMBNAIL_DELAY);
}

// The style last applied, or none once the design comes from elsewhere.
function markStyle(chosen) {
  for (const button of document.querySelectorAll('#styles button'))
    button.setAttribute('aria-pressed', button === chosen ? 'true' : 'false');
}

async function chooseStyle(name, button) {
  try {
    const answer = await postDesign(`styles/${encodeURIComponent(name)}`);
    takeDesign(await answer.json());
    markStyle(button);
  } catch (error) {
    say(`Cannot apply the style ${name}: ${error.message}`, true);
  }
}

async function buildGallery() {
  const names = (await (await fetchOk('styles')).text()).split('\n').filter((name) => name !== '');
  page.thumbnailText = thumbnailText();
  const strip = $('styles');
  for (const name of names) {
    const image = element('img', { alt: '', loading: 'lazy', 'data-style': name });
    image.src = thumbnailUrl(name);
    const button = element('button', { type: 'button', class: 'style', 'data-style': name, 'aria-pressed': 'false' },
                           [image, element('span', { text: name })]);
    button.addEventListener('click', () => chooseStyle(name, button));
    strip.append(button);
  }
}

// ---- files: download, import, export ----

function saveBlob(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = element('a', { href: url, download: name, class: 'visually-hidden' });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

async function download() {
  const format = $('format').value;
  try {
    const answer = await postDesign(`render?format=${encodeURIComponent(format)}`);
    saveBlob(await answer.blob(), `lettrivex.${FORMAT_EXTENSIONS[format]}`);
    say(`Downloaded lettrivex.${FORMAT_EXTENSIONS[format]}`);
  } catch (error) {
    say(`Cannot download the image: ${error.message}`, true);
  }
}

async function exportProject() {
  try {
    saveBlob(await (await postDesign('project')).blob(), 'design.art');
    say('Exported design.art');
  } catch (error) {
    say(`Cannot export the project: ${error.message}`, true);
  }
}

async function importProject(file) {
  try {
    const answer = await fetchOk('design', { method: 'POST', headers: { 'Content-Type': 'text/plain' },
                                              body: await file.text() });
    takeDesign(await answer.json());
    markStyle(null);
    say(`Imported ${file.name}`);
  } catch (error) {
    // The design on show stays as it was.
    say(`Cannot import ${file.name}: ${error.message}`, true);
  }
}

// ---- start ----

async function start() {
  try {
    const [schema, fonts] = await Promise.all([(await fetchOk('schema')).json(), (await fetchOk('fonts')).json()]);
    buildForm(schema, fonts);
  } catch (error) {
    say(`The editor cannot start: ${error.message}`, true);
    return;
  }
  $('download').addEventListener('click', download);
  $('export').addEventListener('click', exportProject);
  $('import-button').addEventListener('click', () => $('import').click());
  $('import').addEventListener('change', () => {
    const file = $('import').files[0];
    if (file) importProject(file);
    $('import').value = '';
  });
  schedulePreview();
  buildGallery().catch((error) => say(`The styles cannot be listed: ${error.message}`, true));
}

start();
