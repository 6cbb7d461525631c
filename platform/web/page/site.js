// Served from the site folder (build-web/site), the page installs as an app
// (its manifest, its icons, a phone's home screen's among them) and keeps
// itself for play without a network; opened from a file, it has neither, and
// asks for no file beside it.
if (location.protocol !== 'file:') {
  const link = (rel, href, more = {}) => document.head.append(Object.assign(document.createElement('link'), { rel, href, ...more }));
  link('manifest', 'manifest.webmanifest');
  link('icon', 'icon-192.png', { type: 'image/png' });
  link('apple-touch-icon', 'icon-192.png');
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('service-worker.js').catch(() => {});
}
