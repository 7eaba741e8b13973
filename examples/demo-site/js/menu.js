// Marks the menu item of the current section.
document.addEventListener("DOMContentLoaded", function () {
  var here = location.pathname;
  var links = document.querySelectorAll(".menu a");
  for (var i = 0; i < links.length; i++) {
    var section = links[i].pathname.replace(/[^\/]*$/, "");
    if (section.length > 1 && here.indexOf(section) === 0) {
      links[i].className = "current";
    }
  }
});
