// Served from the site folder (build-web/site), the page installs as an app
// and keeps itself for play without a network; opened from a file, it has
// neither, and asks for no file beside it.
if (location.protocol !== 'file:') {
  const icon = Object.assign(document.createElement('link'), { rel: 'icon', type: 'image/png', href: 'icon-192.png' });
  document.head.append(icon);
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('service-worker.js').catch(() => {});
}
